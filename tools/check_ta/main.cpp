// check_ta [--allow-input-references] FILE.ta: prints every structural fault of a scene
// file with its line number and exits with status 1 when there is one. With the option,
// mesh references that the VRML input itself left dangling are printed as notes only.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "SceneFileChecker.h"

int main(int argc, char** argv) {
    const bool allowInputReferences = argc == 3 && std::string(argv[1]) == "--allow-input-references";
    if (argc != 2 && !allowInputReferences) {
        std::cerr << "usage: check_ta [--allow-input-references] FILE.ta\n";
        return 2;
    }
    const char* path = argv[argc - 1];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::perror(path);
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    bool faulty = false;
    for (const auto& v : checkSceneFile(text.str())) {
        const bool note = allowInputReferences && v.fromInput;
        faulty = faulty || !note;
        std::cout << path << ":" << v.line << ": " << (note ? "note: " : "") << v.message << "\n";
    }
    return faulty ? 1 : 0;
}
