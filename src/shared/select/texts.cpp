/*
 * Supplies the wording records that the selection screens read. Each function returns a reference
 * to one constant record, built on its first call and then shared by later callers. A record
 * starts from the defaults declared in Texts and overrides just the fields where its program
 * differs.
 */
#include "shared/select/texts.h"

#include "shared/ui/ui.h"

namespace zq::select {

namespace {

std::string enter_glyph_in_brackets() {
    return "<" + ui::glyph::kEnterKey + ">";
}

}  // namespace

const Texts& data_manager_texts() {
    static const Texts texts{};
    return texts;
}

const Texts& exporter_texts() {
    static const Texts texts = [] {
        Texts t;
        t.contents_suffix = " DATABASE CONTENTS ]";
        // The picker's default suffix " to Display More" still follows, so this text ends at the
        // bracket without a blank.
        t.pick_one.status = "Select One File and/or Press " + enter_glyph_in_brackets();
        t.pick_one.typing_status = "Then Press " + enter_glyph_in_brackets();
        t.pick_one.row = 21;
        return t;
    }();
    return texts;
}

const Texts& downloader_texts() {
    static const Texts texts = [] {
        Texts t;
        // The kind name ends in DATA, which runs into BASE.
        t.contents_suffix = "BASE CONTENTS ]";
        t.pick_several.middle = " Files... " + enter_glyph_in_brackets() + " ";
        t.pick_several.more = "to Display More";
        t.pick_several.row = 20;
        t.pick_several.col = 30;
        t.pick_several.prompt = "File No.";
        t.pick_several.after = ": ";
        return t;
    }();
    return texts;
}

const Texts& perf_texts() {
    static const Texts texts = [] {
        Texts t;
        t.enter_cancels_drive = true;
        t.pick_several.middle = " Files ..." + enter_glyph_in_brackets() + " ";
        t.pick_several.more = "to Display More";
        t.pick_several.row = 23;
        // An answer of 0 is refused here, so the text above drops the default's "('0' to END)"
        // hint.
        t.pick_several.zero_ends = false;
        // With 5 files and the third choice being made, entries 3 to 5 become 3, 4, 5 and the
        // first two stay.
        t.pick_several.all_files = AllFiles::kFillRest;
        return t;
    }();
    return texts;
}

const Texts& chart_texts() {
    static const Texts texts{};
    return texts;
}

}  // namespace zq::select
