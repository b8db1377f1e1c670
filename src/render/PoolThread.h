// Running a whole render, or a piece of one, on a thread of Qt's global thread pool.
//
// Qt's raster engine and its smooth image scaling split every large drawing into pieces for the
// threads of that pool, unless they are called from one of its threads. Over a run of thousands of
// frames the hand-offs cost more core time than the pieces save, and the pieces run at normal priority
// next to the encoder's threads. Work started here draws on its own thread only, at the lowest
// priority. The pool thread keeps that priority until the pool retires it (after 30 s idle): an
// unprivileged thread cannot raise its priority again.
#pragma once

#include <functional>

namespace slidecaster {

// Lets an idle pool thread exit at once instead of after 30 s. A thread lowered for work started here
// cannot be raised again, and a window's drawing handed to it would wait behind the encoder's threads
// at the lowest priority; new pool threads take their creator's priority instead. The functions below
// call this themselves; the application calls it at start-up, before the pool has any thread.
void RetireIdlePoolThreadsAtOnce();

// Runs `work` at the lowest priority on a free thread of the pool and waits for it; on a thread of its
// own unless another pool thread stays free (a task queued behind others could wait for the caller,
// and other threads' drawing waits for a free pool thread). An exception from `work` reaches the
// caller.
void RunOnPoolThreadAtLowestPriority(const std::function<void()>& work);

// True when the pool has a thread free at this moment (a start may still lose it to another caller).
bool PoolHasFreeThread();

// Starts `work` at the lowest priority on a free thread of the pool without waiting; false, and
// nothing started, when the pool has none free.
bool TryStartOnPoolThreadAtLowestPriority(std::function<void()> work);

} // namespace slidecaster
