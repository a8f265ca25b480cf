// karvelo's answers to --help (-h) and --version, given before start-up does
// anything else, in the language of the locale.
#pragma once

namespace entry {

// Prints the usage or the version line when argv[1] is one of the flags and
// answers true (the run ends with status 0); else prints nothing and answers
// false.
bool AnswerInfoFlag(int argc, char** argv);

}  // namespace entry
