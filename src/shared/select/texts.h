// What the programs' copies of the selection screens say and where they ask: one record
// per program, so the screens themselves carry no program's wording.
#pragma once

#include <string>

namespace zq::select {

// The one-file picker: status line, the "more" suffix, the prompt and its place.
struct PickOneTexts {
    std::string status = "Select One File and/or Press <ENTER>";
    std::string more = " to Display More";
    // Shown on the status line from the first typed key until the text is erased again;
    // empty: the status stays.
    std::string typing_status;
    int row = 23;
    int col = 21;
    std::string prompt = "Enter Number of File: ";
};

// What choosing the "All Files" pseudo-entry does.
enum class AllFiles {
    kEveryFile,  // the selection becomes 1, 2, ..., M
    kFillRest,   // entries k..M become k..M, keeping the k - 1 chosen before
};

// The several-files picker. The status line is prefix + M (number display form) +
// middle + (more or end); the prompt is prompt + choice number (display form) + after.
struct PickSeveralTexts {
    std::string prefix = "Select up to";
    std::string middle = " Files ...<ENTER> ";
    std::string more = "to Display More ('0' to END)";
    std::string end = "to END";
    int row = 20;
    int col = 25;
    std::string prompt = "Enter File No.";
    std::string after = " ";
    bool zero_ends = true;  // an answer of 0 ends the choice (else it is refused)
    AllFiles all_files = AllFiles::kEveryFile;
    bool beep_when_none = true;
};

struct Texts {
    // The contents title is "[ " + a data-type or database-kind name + this suffix.
    std::string contents_suffix = " DATABASE CONTENTS]";
    // Follows the path (and its terminating blank) in the path-not-found box.
    std::string path_not_found = " -- PATH NOT FOUND";
    // Enter at the drive key leaves like Esc (the performance analyzer); else it beeps.
    bool enter_cancels_drive = false;
    PickOneTexts pick_one;
    PickSeveralTexts pick_several;
};

const Texts& data_manager_texts();
const Texts& exporter_texts();
const Texts& downloader_texts();
const Texts& perf_texts();
const Texts& chart_texts();

}  // namespace zq::select
