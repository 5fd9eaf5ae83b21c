// Stands in for a program that is started: writes the name it was started under, its
// directory and what an exec hook left behind into the file "started" there.
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int, char** argv) {
    std::string hooked;
    std::ifstream("hooked") >> hooked;
    std::ofstream("started") << argv[0] << " " << std::filesystem::current_path().string() << " "
                             << hooked << "\n";
    return 0;
}
