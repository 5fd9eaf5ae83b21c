// What an update shows and prints when its files are done: the pages of dividend texts,
// remarks and quote errors, their printouts, the printout of every stored quote line,
// and the quotes file "H" + kind letter + "QUOTES".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "downloader/update/file_update.h"
#include "downloader/update/quotes.h"
#include "downloader/update/requests.h"
#include "platform/printer/printer.h"
#include "shared/ui/ui.h"

namespace zq::downloader::update {

constexpr int kTextsPerPage = 20;

// Pages of `texts` under `title` (a title bar on row 1), from row 3 at column `col`;
// after every 20th text, and after the last, "<SPACEBAR> to Continue" and a key.
void show_pages(ui::Ui& ui, std::string_view title, const std::vector<std::string>& texts, int col);

// "TURN ON PRINTER" until the space bar and a ready printer; false on Esc. A printer that
// is not ready shows its state with a beep and asks again.
bool turn_on_printer(ui::Ui& ui, platform::Printer& printer);

// The title at column 30, an empty line, each text at column 10.
void print_texts(ui::Ui& ui, platform::Printer& printer, std::string_view title,
                 const std::vector<std::string>& texts);

// "DIAL/DATA QUOTES: " + end date at column 30, an empty line, every stored line at
// column 6, an empty line, the count and the cost, two empty lines.
void print_quotes(ui::Ui& ui, platform::Printer& printer, std::string_view end_date,
                  const SessionOutcome& outcome, double cost_cents);

// "Updating Completed - Quotes Retrieved:" + the count.
std::string completed_text(int received);

// The quotes file's lines: the number of chosen files, their catalogue indexes, their
// match keys, the number of quotes, every stored line.
std::string quotes_file(const std::vector<ChosenFile>& files, const SessionOutcome& outcome);
// "HDQUOTES", "HWQUOTES", "HMQUOTES"
std::string quotes_file_name(int kind);

// The whole report after the files: the pages and their printout questions, then the
// question for the quotes printout or the quotes file (written to `quotes_path`).
struct ReportInput {
    const SessionOutcome& outcome;
    const UpdateLists& lists;
    const std::vector<ChosenFile>& files;
    bool funds = false;  // data type 4: the dividend page
    std::string end_date;
    double cost_cents = 0;
    std::filesystem::path quotes_path;
};
void reports(ui::Ui& ui, platform::Printer& printer, const ReportInput& in);

}  // namespace zq::downloader::update
