// Reading markup files (with the UTF-16 conversion) and writing files through a renamed temporary file.
#include "model/MarkupFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slidecaster {

namespace {

// Builds "what path: reason" from errno, so it must be called straight after the failing system
// call, before anything else can change errno.
std::string SystemError(const char* what, const std::filesystem::path& path)
{
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Picks the 1 to 4 byte UTF-8 form by range and fills the continuation bytes six bits at a time;
// e.g. U+00E9 is below 0x800, giving 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
// Utf16LeToUtf8 never passes a value above 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Owns one POSIX descriptor and closes it when it goes out of scope unless release() has handed it
// over; copying is deleted so that two owners never close the same number.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : fd_(fd)
    {
    }
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Used before an explicit close, so that close's result can be checked and the destructor does
    // not close the number a second time.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

} // namespace

std::string Utf16LeToUtf8(std::string_view bytes)
{
    std::string out;
    // Reserves one byte per UTF-16 unit, which is enough for ASCII text; longer characters make
    // the string grow.
    out.reserve(bytes.size() / 2);
    // An odd last byte is dropped by the integer division.
    const std::size_t units = bytes.size() / 2;
    // Assembles unit i low byte first: the bytes 0x41 0x00 give 0x0041.
    auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i]))
            | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
    };
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t u = unit(i);
        if (u == 0)
            break;
        // A high surrogate is paired only when a following unit exists and is a low surrogate;
        // e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const std::uint32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // Any surrogate that reaches here is unpaired (a high one at the end or before a non-low
        // unit, or a stray low one), so it becomes U+FFFD.
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    return out;
}

MarkupFileText ReadMarkupFile(const std::filesystem::path& path)
{
    MarkupFileText result;
    // O_CLOEXEC keeps the descriptor from being inherited by child processes.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        result.error = SystemError("Cannot open", path);
        return result;
    }
    struct stat st { };
    // Checks the descriptor already opened, so the file that is tested is the one that is read; a
    // failed fstat gets the same message as a directory or device.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = "Not a regular file: " + path.string();
        return result;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxMarkupFileSize) {
        result.error = "File too large: " + path.string();
        return result;
    }
    // The buffer is sized from fstat once; the loop fills it, retrying reads interrupted by
    // signals.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = SystemError("Cannot read", path);
            return result;
        }
        if (n == 0)
            break; // the file shrank while we read it
        done += static_cast<std::size_t>(n);
    }
    // When the file shrank, only the bytes actually read are kept, and fileSize records that count
    // rather than st_size.
    bytes.resize(done);
    result.fileSize = done;
    // Only a leading FF FE selects UTF-16, and the mark itself is skipped; any other content,
    // UTF-8 with its own mark included, is kept as raw bytes.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        result.text = Utf16LeToUtf8(std::string_view(bytes).substr(2));
    } else {
        // find gives npos when there is no zero byte, and min then keeps the whole size; otherwise
        // the text ends at the first zero.
        bytes.resize(std::min(bytes.size(), bytes.find('\0')));
        result.text = std::move(bytes);
    }
    result.ok = true;
    return result;
}

bool HasPlausibleLength(const MarkupFileText& file)
{
    // Signed arithmetic lets small files give a negative minimum that any text meets; a 1000-byte
    // file needs at least 1000 / 2 - 20 = 480 bytes of text.
    const std::int64_t minimum = static_cast<std::int64_t>(file.fileSize / 2) - 20;
    return static_cast<std::int64_t>(file.text.size()) >= minimum;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error)
{
    auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    // The temporary file is the hidden ".name.XXXXXX" in the target's folder, so the final rename
    // stays on one filesystem; mkstemp rewrites the X characters in place, which is why name is a
    // mutable string.
    std::string leaf = ".";
    leaf += path.filename().string();
    leaf += ".XXXXXX";
    std::string name = (folder / leaf).string();
    FileDescriptor fd(::mkstemp(name.data()));
    if (fd.get() < 0)
        return fail(SystemError("Cannot create a temporary file for", path));
    const std::string temporary = name;
    // From here on every failure unlinks the temporary file; its descriptor is closed by its owner
    // when the function returns.
    auto failAndRemove = [&](std::string message) {
        ::unlink(temporary.c_str());
        return fail(std::move(message));
    };

    // mkstemp makes the file private; give it the old file's mode, or the usual one for a new file.
    struct stat old { };
    mode_t mode = 0;
    if (::stat(path.c_str(), &old) == 0) {
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        mode = old.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is set to 0 and restored at once; a
        // umask of 022 gives 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd.get(), mode);

    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is treated as a failure so that the loop cannot spin forever.
        if (n <= 0)
            return failAndRemove(SystemError("Cannot write", path));
        done += static_cast<std::size_t>(n);
    }
    // The data reaches the disk before the name is switched, so the rename never exposes a file
    // whose contents are not yet stored.
    if (::fsync(fd.get()) != 0)
        return failAndRemove(SystemError("Cannot write", path));
    // Closing through release() lets a deferred write error reported by close fail the call, and
    // stops the destructor from closing the descriptor again.
    if (::close(fd.release()) != 0)
        return failAndRemove(SystemError("Cannot write", path));
    // rename swaps the name in one step; when it fails, the old file stays as it was and the
    // temporary file is removed.
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return failAndRemove(SystemError("Cannot replace", path));
    return true;
}

} // namespace slidecaster
