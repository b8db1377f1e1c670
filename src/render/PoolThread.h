// Running a whole render on a thread of Qt's global thread pool.
//
// Qt's raster engine and its smooth image scaling split every large drawing into pieces for the
// threads of that pool, unless they are called from one of its threads. Over a run of thousands of
// frames the hand-offs cost more core time than the pieces save, and the pieces run at normal priority
// next to the encoder's threads. A run started here draws on its own thread only, at the lowest
// priority. The pool thread keeps that priority until the pool retires it: an unprivileged thread
// cannot raise its priority again.
#pragma once

#include <functional>

namespace slidecaster {

// Lets an idle pool thread exit at once instead of after 30 s. A thread lowered for work started here
// cannot be raised again, and a window's drawing handed to it would wait behind the encoder's threads
// at the lowest priority; new pool threads take their creator's priority instead. The run below calls
// this itself; the application calls it at start-up, before the pool has any thread.
void RetireIdlePoolThreadsAtOnce();

// Runs `work` at the lowest priority on a free thread of the pool and waits for it; on a thread of its
// own unless another pool thread stays free (a task queued behind others could wait for the caller,
// and other threads' drawing waits for a free pool thread). An exception from `work` reaches the
// caller.
void RunOnPoolThreadAtLowestPriority(const std::function<void()>& work);

} // namespace slidecaster
