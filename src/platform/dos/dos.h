// The DOS services the programs use, over the host file system: drive letters mapped to
// host directories, a current directory per drive, "\" paths looked up case-insensitively
// (exact spelling first), ".." clamped at a drive root, find first, free space, change and
// make directory with DOS result codes, and starting another program by name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zq::platform {

struct FreeSpace {
    uint32_t sectors_per_cluster = 0;
    uint32_t free_clusters = 0;
    uint32_t bytes_per_sector = 0;
    // A drive's free bytes as 512-byte sectors in clusters of 2^k sectors, k as small as
    // lets the cluster count fit; the product is the free bytes less under one cluster.
    static FreeSpace from_bytes(uint64_t free_bytes);
    uint64_t bytes() const {
        return uint64_t{sectors_per_cluster} * free_clusters * bytes_per_sector;
    }
};

class Dos {
  public:
    using DriveMap = std::map<char, std::filesystem::path>;  // 'A'..'Z' -> host root

    // Drives: C: the home directory, D: "/", overridden line by line ("A: /media/usb")
    // by the file DRIVES in the program directory. The current drive is the one whose
    // root is the longest prefix of `start_dir` (symbolic links seen through); its
    // current directory is the rest. A start directory outside every drive becomes the
    // root of the first unmapped letter from C: on.
    static Dos from_start_dir(const std::filesystem::path& start_dir);
    Dos(DriveMap drives, const std::filesystem::path& start_dir);
    static DriveMap default_drives();
    // Lines "X: /host/dir"; a relative directory is taken from the file's directory and
    // "~" is the home directory; "X:" alone unmaps X:. Blank lines, lines starting with
    // "#" or ";" and lines of any other form are skipped. No file: `base` unchanged.
    static DriveMap read_drives_file(const std::filesystem::path& file, DriveMap base);

    const std::filesystem::path& program_dir() const { return program_dir_; }
    const DriveMap& drives() const { return drives_; }

    std::string current_drive() const;  // "C:"
    char current_letter() const { return current_; }
    // Any letter A-Z (either case); an unmapped one fails at first access. Anything
    // else raises 5.
    void select_drive(char letter);
    // Current directory of a drive (0: the current drive), without leading "\"; "" = root;
    // the directories as the disk spells them. An unmapped drive raises 71.
    std::string current_dir(char letter = 0) const;
    // "X:\path", "\path", "path", "X:path": 0 on success, 3 when not found. Unmapped
    // drive raises 71.
    int change_dir(std::string_view dos_path);
    // 0 on success, else the classic error code: 75 when the name exists (in any
    // spelling) or is the root, 76 when a parent is missing, 70 without permission,
    // 71 for an unmapped drive.
    int make_dir(std::string_view dos_path);

    // Paths: "\" or "/" between components, "." dropped, ".." taken lexically and never
    // above the drive root (a symbolic link inside a drive is followed like any
    // directory), the text ends at a zero character.
    //
    // The host path of a DOS path ("C:NAME", "C:\DIR\NAME", "NAME"). Each existing
    // component is found case-insensitively; a missing last component keeps the
    // spelling given (new files are created as the program spells them). Where several
    // spellings exist the exact one wins, else the first in byte order. A missing
    // directory on the way raises 76, an unmapped drive 71.
    std::filesystem::path resolve(std::string_view dos_path) const;
    // Normal files only: no directories. The last component may hold the wildcards "*"
    // and "?" (which skip names starting with a dot). A missing directory finds nothing;
    // an unmapped drive raises 71.
    bool find_first(std::string_view dos_name) const;
    // Of the drive's root (0: the current drive); an unmapped drive raises 71.
    FreeSpace free_space(char letter = 0) const;

    // The host file of a program in the program directory: case-insensitive, with or
    // without ".EXE". std::nullopt when there is none or when the name is not a bare
    // name (holds "/", "\", ":" or "..").
    std::optional<std::filesystem::path> find_program(std::string_view name) const;
    // Replaces this process by the program (execv) with argv[0] = `name`, started in the
    // program directory, after the exec hooks ran. A missing program raises 53; a
    // failing execv raises the code of its error.
    [[noreturn]] void exec_program(std::string_view name) const;

  private:
    struct Split {
        char letter;
        std::string dir;  // components below the drive root, "\"-separated, no leading "\"
    };
    Split split(std::string_view dos_path) const;
    const std::filesystem::path& root_of(char letter) const;

    DriveMap drives_;
    std::map<char, std::string> cwd_;
    char current_ = 'C';
    std::filesystem::path program_dir_;
};

// The same case-insensitive lookup, usable on any host directory.
std::optional<std::filesystem::path> find_entry_nocase(const std::filesystem::path& dir,
                                                       std::string_view name);

}  // namespace zq::platform
