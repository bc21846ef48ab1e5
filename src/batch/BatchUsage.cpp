// The --help text. Every option of the command line has its one line here,
// in the order the manual page lists them.

#include "BatchOptions.h"

#ifndef SCRUBWELL_VERSION
#error "SCRUBWELL_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace scrubwell::batch {

const char* const kBatchVersionLine = "scrubwell-batch " SCRUBWELL_VERSION "\n";

const char* const kBatchUsage =
    "Usage: scrubwell-batch --input=FILE --output=FILE [--list=FILE.LST]\n"
    "                       [--item=CODE]... [--rect=NAME:X1,Y1,X2,Y2]...\n"
    "                       [--items=equal|not-equal] [--rectangles=in|not-in]\n"
    "                       [--facet=NUMBER [--facet-sense=in|not-in]]\n"
    "                       [--contents=follow|own-lines] [--removed=FILE]\n"
    "                       [--quiet] [--progress|--no-progress]\n"
    "       scrubwell-batch --version | --help\n"
    "\n"
    "Copies the world file FILE to the output, leaving out every object that all\n"
    "of the chosen filters select. The input is never changed.\n"
    "\n"
    "  --input=FILE                world file to read; - is standard input\n"
    "  --output=FILE               world file to write; - is standard output\n"
    "  --list=FILE.LST             list file of item codes and rectangles\n"
    "  --item=CODE                 add an item code to the list (repeatable)\n"
    "  --rect=NAME:X1,Y1,X2,Y2     add a rectangle, bounds inclusive (repeatable)\n"
    "  --items=equal|not-equal     remove listed (equal) or unlisted item codes\n"
    "  --rectangles=in|not-in      remove objects inside (in) or outside them\n"
    "  --facet=NUMBER              filter by facet (map) number\n"
    "  --facet-sense=in|not-in     remove on that facet (in, default) or off it\n"
    "  --contents=follow|own-lines held objects go with their holder, or not\n"
    "  --removed=FILE              also write the removed objects to FILE\n"
    "  --quiet                     print only refusals, warnings and failure reports\n"
    "  --progress                  always show the progress line\n"
    "  --no-progress               never show the progress line\n"
    "  --version                   print the version and exit\n"
    "  --help                      show this text and exit\n"
    "\n"
    "With --contents=follow an object held by another (CONT=) goes or stays with\n"
    "its holder, which needs the input read twice, so the input must be a regular\n"
    "file, also when it comes as standard input.\n"
    "--contents=own-lines judges every object by its own lines alone, as older\n"
    "releases did, and also reads a pipe.\n"
    "\n"
    "Each option with a value also takes it as the next argument (--input FILE).\n"
    "The numbers of --facet and --rect are whole 32-bit numbers; a rectangle with\n"
    "X1 > X2 or Y1 > Y2 matches nothing and gets a warning.\n"
    "Status lines go to standard output, or to standard error when the output is\n"
    "standard output; refusals, warnings and failure reports go to standard error.\n"
    "A run that finds no object in its input warns, naming the likely cause. Without\n"
    "--progress or --no-progress the progress line shows while standard error is\n"
    "a terminal and --quiet is not given.\n"
    "\n"
    "Ctrl-C, SIGTERM and SIGHUP halt the run at the next object, also while it\n"
    "waits on a pipe; a second one during the halt ends the program at once.\n"
    "\n"
    "Exit status: 0 done, 1 failure, 2 refusal or usage error, 130 halted by\n"
    "Ctrl-C, 143 halted by SIGTERM, 129 halted by SIGHUP. A bad value of an option\n"
    "is a usage error.\n"
    "\n"
    "Example: remove two decorations, wherever they are:\n"
    "  scrubwell-batch --input=w.scp --output=c.scp \\\n"
    "      --item=i_deco_001 --item=i_deco_017 --items=equal\n";

}  // namespace scrubwell::batch
