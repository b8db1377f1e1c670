// The usage text of slidecaster-cli.
#include "cli/Commands.h"

#include <cstdio>

namespace slidecaster {

// The text goes to standard error, and the return value of 1 lets a caller return it directly as
// the exit status of a misused command; callers computing Fail(...) + PrintUsage() - 1 depend on
// it being 1.
int PrintUsage()
{
    std::fputs(
        "usage:\n"
        "  slidecaster-cli demo [--output DIR] [--profile P] [--seed N]\n"
        "  slidecaster-cli create FILE.prg PATH... [--music FILE]... [--seconds N] [--transition-seconds N]\n"
        "        [--effect K] [--transition K] [--tv ntsc|pal] [--loop-music|--no-loop-music] [--seed N]\n"
        "        [--overwrite] [--fit-music] [--fill colour|blur]\n"
        "  slidecaster-cli encode OUT PICTURE... [--profile P] [--seconds N] [--transition-seconds N]\n"
        "        [--effect K] [--transition K] [--music FILE]... [--loop-music|--no-loop-music] [--seed N]\n"
        "        [--fill colour|blur]\n"
        "  slidecaster-cli make FILE.prg [--output DIR] [--profile P] [--fill colour|blur]\n"
        "  slidecaster-cli info FILE.prg [--json]\n"
        "  slidecaster-cli profiles [--json]\n"
        "  slidecaster-cli sheet --out FILE.png [--transition K] [--param V]... [--effect E] [--size WxH]\n"
        "        [--from PICTURE] [--to PICTURE] [--seconds N] [--transition-seconds N] [--fps N]\n"
        "        [--background RRGGBB] [--columns C] [--every N] [--frames-dir DIR]\n",
        stderr);
    return 1;
}

} // namespace slidecaster
