// The --help text. Every option of the command line has its one line here,
// in the order the manual page lists them.

#include "BatchOptions.h"

#ifndef SCRUBWELL_VERSION
#error "SCRUBWELL_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace scrubwell::batch {

// The three literals are joined at compile time, so SCRUBWELL_VERSION must expand to a quoted
// string; a bare number would not compile. The line brings its own newline, so whoever prints it
// adds none. Both this constant and the next rely on the extern declarations in BatchOptions.h: a
// const pointer at namespace scope is otherwise private to its source file, and other files could
// not link to it.
const char* const kBatchVersionLine = "scrubwell-batch " SCRUBWELL_VERSION "\n";

// One string made of adjacent literals, so each piece needs its own \n and a double backslash
// prints as the single one a shell takes for a continued line. Nothing ties this text to the code,
// so a change there must be repeated here: option names and accepted words come from
// ParseBatchOptions, the defaults "in" and "follow" from FacetEqual and ContentsFollow starting as
// true, and the exit statuses from ExitCode. In the last example Town:1000,1000,1200,1200 splits
// into the name Town and four bounds; being inclusive, they cover 201 whole coordinates along each
// axis.
const char* const kBatchUsage =
    "Usage: scrubwell-batch --input=FILE --output=FILE [--list=FILE.LST]\n"
    "                       [--item=CODE]... [--rect=NAME:X1,Y1,X2,Y2]...\n"
    "                       [--items=equal|not-equal] [--rectangles=in|not-in]\n"
    "                       [--facet=NUMBER [--facet-sense=in|not-in]]\n"
    "                       [--contents=follow|own-lines] [--removed=FILE]\n"
    "                       [--report=FILE.csv] [--quiet] [--progress|--no-progress]\n"
    "       scrubwell-batch --dry-run --input=FILE [filters] [--report=FILE.csv]\n"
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
    "  --report=FILE.csv           write what the run removed and kept as CSV; - is\n"
    "                              standard output\n"
    "  --dry-run                   judge as a run would and write no world file\n"
    "  --quiet                     print only refusals and failure reports\n"
    "  --progress                  always show the progress line\n"
    "  --no-progress               never show the progress line\n"
    "  --version                   print the version and exit\n"
    "  --help                      show this text and exit\n"
    "\n"
    "With --contents=follow an object held by another (CONT=) goes or stays with\n"
    "its holder, which needs the input read twice, so the input must be a regular\n"
    "file. --contents=own-lines judges every object by its own lines alone, as\n"
    "older releases did, and also reads a pipe or standard input.\n"
    "\n"
    "--report writes, for a completed run only, the line\n"
    "kind,name,removed,kept,with_holder and one row per item code (code, most\n"
    "removed first, then by code), per rectangle of the list (rectangle: removed\n"
    "objects inside it, in list order), per facet (facet) and a total row (total),\n"
    "counted as the run judged; with_holder counts the removed that went with their\n"
    "holder. A name holding a comma or a double quote is put in double quotes, each\n"
    "double quote doubled (RFC 4180). The file is replaced only once it is whole.\n"
    "--dry-run needs no --output and writes none (nor --removed, which it refuses);\n"
    "it prints the status lines, then the 20 codes most removed as a table.\n"
    "\n"
    "Each option with a value also takes it as the next argument (--input FILE).\n"
    "Status lines go to standard output, or to standard error when the output or\n"
    "the report is standard output; refusals and failure reports go to standard\n"
    "error. Without --progress or --no-progress the progress line shows while\n"
    "standard error is a terminal and --quiet is not given.\n"
    "\n"
    "Exit status: 0 done, 1 failure, 2 refusal or usage error, 130 halted (Ctrl-C).\n"
    "\n"
    "Example: remove two decorations, wherever they are:\n"
    "  scrubwell-batch --input=w.scp --output=c.scp \\\n"
    "      --item=i_deco_001 --item=i_deco_017 --items=equal\n"
    "See first what clearing a town's rectangle would remove, and keep the report:\n"
    "  scrubwell-batch --dry-run --input=w.scp --rect=Town:1000,1000,1200,1200 \\\n"
    "      --rectangles=in --report=town.csv\n";

}  // namespace scrubwell::batch
