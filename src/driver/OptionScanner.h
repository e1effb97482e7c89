// Single-letter option scanner over argv. Options start with "-" or "/", letters may
// be clustered (-vw), and an option's argument is either glued to its letter (-ifoo.wrl)
// or the next word (-i foo.wrl). The first word that is not an option ends the scan.
#pragma once
#include <string>

namespace vr2tarn {

class OptionScanner {
public:
    static constexpr int kEnd = -1;      // no more options
    static constexpr int kUnknown = '?';  // a letter not in the option string: ignore it

    // `optionString` lists the letters; a letter followed by ':' takes an argument.
    OptionScanner(int argc, const char* const* argv, const char* optionString);

    // Returns the next option letter, kUnknown, or kEnd. After a letter that takes an
    // argument, argument() holds it.
    int getOption();
    const std::string& argument() const { return argument_; }

private:
    int argc_;
    const char* const* argv_;
    const char* optionString_;
    int nextIndex_ = 1;             // index of the next argument word
    const char* place_ = nullptr;   // position inside the current word, or none
    char afterLetter_ = '\0';       // option-string character after the last letter found
    std::string argument_;
};

}  // namespace vr2tarn
