/*
 * Presents the results of an update on screen, on the printer and in a text file. reports drives
 * the sequence: dividend pages with an optional printout, then remarks and quote errors, then a
 * question whether to print the quotes. Printing goes through turn_on_printer first, and the print
 * functions run only after it reports a ready printer. quotes_file builds the saved text without
 * writing it; reports does the writing.
 */
#include "downloader/update/reports.h"

#include "downloader/update/tables.h"
#include "platform/dos/files.h"
#include "shared/errtrap/printer_output.h"
#include "shared/number.h"

namespace zq::downloader::update {

namespace {

constexpr std::string_view kContinue = "<SPACEBAR> to Continue";
constexpr int kQuestionRow = 23;
constexpr int kQuestionCol = 17;

// Narrows to a single, the type num::str is given throughout, so large amounts keep only about
// seven digits.
std::string str(double v) {
    return num::str(static_cast<float>(v));
}

void done(ui::Ui& ui) {
    ui.status("Printout Complete");
}

// A Y/N question at the report's place; Esc, Enter and Backspace answer no as well.
ui::KeyResult ask(ui::Ui& ui, std::string_view question) {
    // The row is cleared first because the page shown before leaves its continue prompt or texts
    // on the screen.
    ui.clear_row(kQuestionRow);
    ui.write(question, kQuestionRow, kQuestionCol);
    ui.locate(kQuestionRow, kQuestionCol + static_cast<int>(question.size()));
    ui.show_cursor(true);
    ui::KeyResult key = ui.key_tone();
    ui.show_cursor(false);
    return key;
}

}  // namespace

void show_pages(ui::Ui& ui, std::string_view title, const std::vector<std::string>& texts,
                int col) {
    size_t i = 0;
    // The test comes last, so an empty list still shows one page with its title. i runs on across
    // pages while k and the row start again on each.
    do {
        ui.clear();
        ui.title_bar(title, 1);
        int row = 3;
        for (int k = 0; k < kTextsPerPage && i < texts.size(); ++k, ++i)
            ui.write(texts[i], row++, col);
        ui.status(kContinue);
        ui.key_wait();
    } while (i < texts.size());
}

bool turn_on_printer(ui::Ui& ui, platform::Printer& printer) {
    // Repeats until the printer is ready or the user presses Esc at the first prompt.
    for (;;) {
        ui.clear();
        ui.blink();
        ui.centre("TURN ON PRINTER", 12);
        ui.status(kContinue);
        const ui::KeyResult key = ui.key_wait();
        // Esc is tested before the printer is, so the user can leave even when no printer answers.
        if (key.is('\x1b')) return false;
        errtrap::PrinterStatus status;
        errtrap::test_printer(printer, status);
        if (status.state == platform::PrinterState::kReady) return true;
        ui.beep();
        ui.blink();
        ui.centre(std::string(status.text), 15);
        ui.status(kContinue);
        // This key only acknowledges the error text; Esc here does not leave but returns to the
        // first prompt.
        ui.key_wait();
    }
}

void print_texts(ui::Ui& ui, platform::Printer& printer, std::string_view title,
                 const std::vector<std::string>& texts) {
    errtrap::OutputChannel out(ui, printer, {}, {.control_codes = false});
    out.select(true);
    // When the channel does not open, the function returns without the completion message.
    if (!out.open()) return;
    out.tab(30);
    out.line(title);
    out.line();
    for (const auto& text : texts) {
        out.tab(10);
        out.line(text);
    }
    out.close();
    done(ui);
}

std::string completed_text(int received) {
    return "Updating Completed - Quotes Retrieved:" + str(received);
}

void print_quotes(ui::Ui& ui, platform::Printer& printer, std::string_view end_date,
                  const SessionOutcome& outcome, double cost_cents) {
    errtrap::OutputChannel out(ui, printer, {}, {.control_codes = false});
    out.select(true);
    if (!out.open()) return;
    out.tab(30);
    out.line("DIAL/DATA QUOTES: " + std::string(end_date));
    out.line();
    for (const auto& quote : outcome.quotes) {
        out.tab(6);
        out.line(quote);
    }
    out.line();
    // The cost comes from the parameter, not from outcome.cost_cents, and is turned from cents
    // into dollars: 1250 prints as 12.5.
    out.line(completed_text(outcome.received()) + "   Cost: $" + str(cost_cents / 100));
    out.line();
    out.line();
    out.close();
    done(ui);
}

std::string quotes_file(const std::vector<ChosenFile>& files, const SessionOutcome& outcome) {
    // One value a line, ended by CR LF: the number of files, their positions, their keys, the
    // number of quotes, the quotes. Two files and three quotes make 9 lines. Each count precedes
    // its group, so a reader knows how many lines to take; positions and keys must stay in the
    // same file order.
    std::string out = num::item(static_cast<float>(files.size())) + "\r\n";
    for (const auto& file : files) out += num::item(static_cast<float>(file.position)) + "\r\n";
    for (const auto& file : files) out += file.key + "\r\n";
    out += num::item(static_cast<float>(outcome.received())) + "\r\n";
    for (const auto& quote : outcome.quotes) out += quote + "\r\n";
    return out;
}

std::string quotes_file_name(int kind) {
    return "H" + kind_letter(kind) + "QUOTES";
}

void reports(ui::Ui& ui, platform::Printer& printer, const ReportInput& in) {
    const bool dividends = in.funds && !in.lists.dividends.empty();
    // Quote errors are shown inside this branch, so they appear only along with remarks or
    // dividends.
    if (dividends || !in.lists.remarks.empty()) {
        if (dividends) {
            show_pages(ui, "DIVIDENDS & DISTRIBUTIONS", in.lists.dividends, 11);
            const ui::KeyResult key = ask(ui, "Do you want a Printout of the above (Y/N)?: ");
            // The printer is asked for only after a Y, and Esc at its prompt skips the printout
            // but not the pages that follow.
            if (key.is('Y') && turn_on_printer(ui, printer))
                print_texts(ui, printer, "DIVIDENDS & DISTRIBUTIONS", in.lists.dividends);
        }
        if (!in.lists.remarks.empty()) show_pages(ui, "REMARKS", in.lists.remarks, 21);
        if (!in.outcome.errors.empty()) show_pages(ui, "QUOTE ERRORS", in.outcome.errors, 21);
    }
    // Asked after every update, whether or not pages were shown before.
    const ui::KeyResult key = ask(ui, "Do you want a Printout of Quotes (Y/N)?: ");
    if (key.is('Y')) {
        if (turn_on_printer(ui, printer))
            print_quotes(ui, printer, in.end_date, in.outcome, in.cost_cents);
    } else if (key.is('S')) {
        // S is accepted although the question names only Y and N: it saves the quotes, with the
        // files' positions and keys, instead of printing them.
        ui.working();
        platform::write_file_atomic(in.quotes_path, quotes_file(in.files, in.outcome));
    }
}

}  // namespace zq::downloader::update
