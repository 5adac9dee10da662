/*
 * Shows a running operation on an 80-column text screen and puts its questions to the user there.
 * Report calls arrive in ScreenReport, which passes them to the drawing functions: these write
 * into the current log window or, through InCounterArea, into the counter boxes and back. Started
 * has to come first, since it paints the screen and makes the log window current; EntryBegins then
 * opens an entry's log line and EntryEnds completes it. Code that leaves the log window stores its
 * cursor in common::SavedLogCursor() beforehand, for RestoreLogWindow to use. Literals are UTF-8
 * and are converted to code page 437 for drawing.
 */
#include "engine/screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "common/screen.h"
#include "platform/console/console.h"

namespace engine {
namespace {

constexpr std::string_view kTitleLine = "Hyperbale Version 2.2  Archivierer mit LZ77 + Huffman";
constexpr std::string_view kKeyHelp = " ESC Schließen   ";
constexpr std::string_view kDiskKeyHint = "Ctrl+F4 Disk";
// Indexed by the value of Method, so the order of the texts must follow the enum.
constexpr std::string_view kMethodTexts[] = {
    "Methode: SuperFast Kompremierung", "Methode: Fast Kompremierung",
    "Methode: LessMem Kompremierung",   "Methode: Normale Kompremierung",
    "Methode: Max. Kompremierung",
};
// 41 characters, one per bar cell: the numbers stand around cells 0, 10, 20, 30 and 40, where
// SetUpScreen draws the larger marks.
constexpr std::string_view kScale = "0%       25%       50%       75%     100%";
// The scale fills columns 20 to 60, between the left counter box (2 to 18) and the right one (62
// to 79).
constexpr int kScaleColumn = 20, kScaleRow = 20, kBarRow = 21;
// Must match CounterBox for the right box: left 62 + 7 = 69. Otherwise an update would write
// beside the first number instead of over it.
constexpr int kCountColumn = 69, kCountRow = 20, kBytesRow = 21;
// Columns of the log window, not of the screen. " Ratio: 0.452" has 13 characters, so from column
// 65 it ends at 77 and still fits the 78 columns.
constexpr int kRatioColumn = 40, kLongNameRatioColumn = 65;
constexpr std::size_t kLongName = 37;
constexpr std::uint8_t kScaleMark = 0xFE, kScaleDot = 0xF9, kBarCell = 0xDB;
constexpr unsigned kBadCheckHz = 400, kBadCheckMs = 200;
constexpr unsigned kPromptHz = 400, kPromptMs = 100;
constexpr std::uint8_t kQuestionColor = 140;  // light red blinking on black
constexpr std::string_view kFailuresKept =
    "Es sind Fehler aufgetreten! Weiter mit beliebiger Taste ";
constexpr std::size_t kStatusClearWidth = 64;
constexpr int kEsc = 27, kEnter = '\r';

// Set by LogLine alone and read by ShowRatio; LogText and LogComment leave it as it is.
int lastLogNameLength = 0;

// Text at a 1-based screen position in the current attribute, drawn cell by cell.
void At(int x, int y, std::string_view cp437) {
    // The console's cell functions count from 0, the positions in this file from 1.
    console::PutText(x - 1, y - 1, cp437, console::TextAttr());
}
void AtUtf8(int x, int y, std::string_view utf8) { At(x, y, common::Cp437(utf8)); }

// Leaves the full-screen window and `background` in force; SetUpScreen relies on that for the text
// it draws right after a Fill.
void Fill(int x1, int y1, int x2, int y2, std::uint8_t background) {
    console::Window(x1, y1, x2, y2);
    console::TextBackground(background);
    console::ClrScr();
    console::Window(1, 1, console::kColumns, console::kRows);
}

// Takes a string rather than a char because a frame character is several bytes long in UTF-8.
std::string Repeat(std::string_view utf8, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += utf8;
    return text;
}

// `width` is the inner width, so left 2 and width 15 put the right edge in column 18. The labels
// are 7 characters long from left + 1, and the number starts on their last blank, at left + 7.
void CounterBox(int left, int width, std::string_view caption, std::uint32_t count,
                std::uint32_t bytes) {
    const int right = left + width + 1;
    AtUtf8(left, 19, "┌" + Repeat("─", width) + "┐");
    AtUtf8(left, 22, "└" + Repeat("─", width) + "┘");
    for (const int row : {20, 21}) {
        AtUtf8(left, row, "║");
        AtUtf8(right, row, "║");
    }
    AtUtf8(left + 3, 19, caption);
    At(left + 1, 20, "Datei: ");
    At(left + 7, 20, std::to_string(count));
    At(left + 1, 21, "Bytes: ");
    At(left + 7, 21, std::to_string(bytes));
}

// Runs `draw` on the whole screen in white on cyan and returns to the log window.
template <typename Draw>
void InCounterArea(Draw draw) {
    // Has to be read before the window changes: the cursor position counts from the current
    // window, and RestoreLogWindow needs it as a log position.
    common::SavedLogCursor() = {console::WhereX(), console::WhereY()};
    console::Window(1, 1, console::kColumns, console::kRows);
    console::TextBackground(console::Cyan);
    console::TextColor(console::White);
    draw();
    common::RestoreLogWindow();
}

// Draws from the first cell each time and erases nothing, so the bar can only grow. `cells` must
// not exceed kBarCells, or the bar runs into the right counter box.
void DrawBar(int cells) {
    const std::uint8_t attr = console::MakeAttr(console::Yellow, console::Cyan);
    for (int i = 0; i < cells; ++i) {
        console::PutCell(kScaleColumn - 1 + i, kBarRow - 1, {kBarCell, attr});
    }
}

// Rounds down: 1000 of 4000 bytes give 41 * 1000 / 4000 = 10 cells. The product needs 64 bits, as
// it outgrows 32 from about 104.8 million bytes on. selectedBytes must not be 0, which UpdateBytes
// tests; more processed than selected bytes stop at the full bar.
int BarCells(const Counters& counters) {
    const std::uint64_t cells =
        std::uint64_t{kBarCells} * counters.processedBytes / counters.selectedBytes;
    return static_cast<int>(std::min<std::uint64_t>(cells, kBarCells));
}

// How an unpacking operation writes an entry's result: right after the target path, or at the
// column (target length + gap) as the multi-volume extraction and the self-extractor write it,
// with their own texts. The self-extractor passes over entry comments instead of showing them.
struct UnpackStyle {
    std::string_view good = "   CRC OK";                       // UTF-8
    std::string_view bad = "   Bad CRC! Datei übersprungen.";  // UTF-8
    int resultGap = 0;                                         // 0: right after the target path
    bool showComment = true;
};

// The values follow the order of the fields: good, bad, resultGap, showComment. Test keeps a gap
// of 0, so its texts bring their own three leading blanks, while those with a gap of 5 have none.
// Extract and ExtractWithPaths take the defaults.
UnpackStyle StyleOf(OperationKind kind) {
    switch (kind) {
        case OperationKind::ExtractVolumes: return {"CRC OK", "Bad CRC! Datei übersprungen.", 5};
        case OperationKind::SelfExtractor:
            return {"CRC OK", "Bad CRC! Datei übersprungen", 5, false};
        case OperationKind::Test: return {"   CRC OK", "   Bad CRC!"};
        default: return {};
    }
}

const OperationTitle& TitleOf(OperationKind kind) {
    switch (kind) {
        case OperationKind::Freshen: return kFreshenTitle;
        case OperationKind::Update: return kUpdateTitle;
        case OperationKind::Test: return kTestTitle;
        case OperationKind::MakeVolumes: return kMultiVolumeTitle;
        case OperationKind::ExtractVolumes: return kExtractVolumesTitle;
        case OperationKind::MakeSelfExtracting: return kSelfExtractingTitle;
        case OperationKind::Extract:
        case OperationKind::ExtractWithPaths:
        case OperationKind::SelfExtractor: return kExtractTitle;
        default: return kAddTitle;
    }
}

// Decides whether the method is shown and which name an entry's log line gets. A new packing kind
// has to be added here, or ScreenReport treats it as unpacking.
bool Packs(OperationKind kind) {
    return kind == OperationKind::Add || kind == OperationKind::Freshen ||
           kind == OperationKind::Update || kind == OperationKind::MakeVolumes ||
           kind == OperationKind::MakeSelfExtracting;
}

// Blocks for `ms` milliseconds; the sound would go on without NoSound.
void Tone(unsigned hz, unsigned ms) {
    console::Sound(hz);
    console::Delay(ms);
    console::NoSound();
}

// For use after a prompt: the log resumes at SavedLogCursor, so the caller must have stored the
// cursor before it drew the prompt.
void ClearStatusLine() {
    common::StatusLine(std::string(kStatusClearWidth, ' '), console::Black);
    common::RestoreLogWindow();
    common::CursorOn();
}

// Row 24 while a disk is asked for: the key help as it was, or beside " ESC Schließen " why
// the disk behind Enter was not taken. The row comes back as it was at the end.
class KeyHelpRow {
public:
    // Copies the row, so the object has to exist before anything is drawn over the key help.
    KeyHelpRow() {
        for (int column = 0; column < console::kColumns; ++column) {
            saved_[column] = console::GetCell(column, kKeyHelpRow);
        }
    }
    // Runs on every return from AskForDisk, so the row is put back after Esc as well.
    ~KeyHelpRow() { console::PutCells(0, kKeyHelpRow, saved_.data(), console::kColumns); }
    KeyHelpRow(const KeyHelpRow&) = delete;
    KeyHelpRow& operator=(const KeyHelpRow&) = delete;

    // `why` (code page 437) after the key help; nothing: the row as it was.
    void Show(std::string_view why) const {
        // Starting from the saved row removes an earlier reason, also when there is no new one.
        console::PutCells(0, kKeyHelpRow, saved_.data(), console::kColumns);
        if (why.empty()) return;
        // Measured after conversion, since "ß" is two bytes in UTF-8 but one cell on the screen.
        // The reason starts at column 17, counted from 0, and is cut to the remaining 63 cells.
        const int column = static_cast<int>(common::Cp437(kKeyHelp).size());
        const std::uint8_t attr = console::MakeAttr(console::Red, console::LightGray);
        // Blanks the rest of the row first, as a short reason would leave part of the method text
        // standing.
        console::PutText(column, kKeyHelpRow, std::string(console::kColumns - column, ' '), attr);
        console::PutText(column, kKeyHelpRow, why.substr(0, console::kColumns - column), attr);
    }

private:
    // Counted from 0: this is row 24 of the 1-based positions used by At.
    static constexpr int kKeyHelpRow = 23;
    std::array<console::Cell, console::kColumns> saved_{};
};

// "Ctrl+F4 Disk" at the right end of the status line, where a prompt of `promptLength`
// leaves room for it: the key that changes the disk of a removable drive.
void ShowDiskKeyHint(std::size_t promptLength) {
    const std::size_t column = console::kColumns - kDiskKeyHint.size();
    // The hint has 12 characters and starts at column 80 - 12 = 68, counted from 0. A prompt of 67
    // characters still gets it, one of 68 does not.
    if (promptLength >= column) return;
    console::PutText(static_cast<int>(column), console::kRows - 1, kDiskKeyHint,
                     console::MakeAttr(console::LightGray, console::Black));
}

void ClearDiskKeyHint() {
    const std::size_t column = console::kColumns - kDiskKeyHint.size();
    console::PutText(static_cast<int>(column), console::kRows - 1,
                     std::string(kDiskKeyHint.size(), ' '), console::Black);
}

}  // namespace

// Paints in layers, each over the one before: black, gray down to row 24, the blue field, then the
// cyan counter area. The order matters, because a Fill wipes what its rectangle already holds. The
// status row below row 24 stays black.
void SetUpScreen(const Counters& counters, std::optional<Method> shownMethod) {
    Fill(1, 1, console::kColumns, console::kRows, console::Black);
    Fill(1, 1, console::kColumns, 24, console::LightGray);
    console::TextColor(console::Black);
    At(1, 1, " " + std::string(kTitleLine));

    console::TextColor(console::White);
    Fill(1, 2, console::kColumns, 23, console::Blue);
    AtUtf8(1, 2, "╔" + Repeat("═", 78) + "╗");
    AtUtf8(1, 23, "╚" + Repeat("═", 78) + "╝");
    for (int row = 3; row <= 22; ++row) {
        AtUtf8(1, row, "║");
        AtUtf8(console::kColumns, row, "║");
    }

    Fill(2, 19, 79, 22, console::Cyan);
    console::TextColor(console::White);
    CounterBox(2, 15, " Ausgewählt ", counters.selectedCount, counters.selectedBytes);
    CounterBox(62, 16, " Fortschritt ", counters.processedCount, counters.processedBytes);
    At(kScaleColumn, kScaleRow, kScale);
    for (int cell = 0; cell < kBarCells; ++cell) {
        // Cells 0, 10, 20, 30 and 40 get the larger mark, for 0, 25, 50, 75 and 100 percent.
        const std::uint8_t glyph = cell % 10 == 0 ? kScaleMark : kScaleDot;
        At(kScaleColumn + cell, kBarRow, std::string(1, static_cast<char>(glyph)));
    }

    console::TextBackground(console::LightGray);
    console::TextColor(console::Black);
    AtUtf8(1, 24, kKeyHelp);
    if (shownMethod) {
        // A value above 4 shows the last text instead of reading behind the array. The other
        // overload casts state.method without a test and depends on this.
        const std::string_view method =
            kMethodTexts[std::min<std::size_t>(static_cast<std::size_t>(*shownMethod), 4)];
        // The texts are plain ASCII, so bytes equal cells. One of 27 characters starts in column
        // 53 and ends in 79, which leaves the last column free.
        At(console::kColumns - static_cast<int>(method.size()), 24, method);
    }
    console::TextBackground(console::Black);
}

void SetUpScreen(const EngineState& state) {
    const std::string_view word = state.operation;
    const bool unpacks = word.starts_with("test") || word.starts_with("extr");
    SetUpScreen(CountersOf(state),
                unpacks ? std::nullopt : std::optional(static_cast<Method>(state.method)));
}

void ShowTitle(std::string_view archiveTitle, const OperationTitle& title) {
    console::Window(1, 1, console::kColumns, console::kRows);
    console::TextBackground(console::Blue);
    console::TextColor(console::White);
    // Half the archive title's length is taken off to keep the whole centred: with 12 characters,
    // kAddTitle moves from column 36 to 30.
    const int column = title.column - static_cast<int>(archiveTitle.size() / 2);
    At(column, 2, common::Cp437(title.text) + std::string(archiveTitle) + " ");
    // Puts the log at its top left corner; RestoreLogWindow then takes the cursor from here.
    common::SavedLogCursor() = {1, 1};
    common::RestoreLogWindow();
}

void ShowTitle(const EngineState& state, const OperationTitle& title) {
    ShowTitle(state.archiveTitle, title);
}

// The line break comes before the text, not after it, so the cursor stays at the end of the line
// and LogText or ShowRatio can add the result there.
void LogLine(std::string_view text) {
    console::WriteLn();
    console::Write(text);
    lastLogNameLength = static_cast<int>(text.size());
}

void LogText(std::string_view text) { console::Write(text); }

void LogComment(std::string_view bytes) {
    console::WriteLn();
    console::Write(bytes);
}

// The new number is written over the old one without blanking it, so a value with fewer digits
// would leave old digits behind. With no bytes selected the bar is left out, as BarCells would
// divide by zero.
void UpdateBytes(const Counters& counters) {
    InCounterArea([&counters] {
        At(kCountColumn, kBytesRow, std::to_string(counters.processedBytes));
        if (counters.selectedBytes != 0) DrawBar(BarCells(counters));
    });
}

void UpdateBytes(const EngineState& state) { UpdateBytes(CountersOf(state)); }

void UpdateCount(const Counters& counters) {
    InCounterArea(
        [&counters] { At(kCountColumn, kCountRow, std::to_string(counters.processedCount)); });
}

void UpdateCount(const EngineState& state) { UpdateCount(CountersOf(state)); }

// Does not go through BarCells, so the bar is also full when the selection holds 0 bytes.
void ShowFullBar(const Counters& counters) {
    InCounterArea([&counters] {
        At(kCountColumn, kBytesRow, std::to_string(counters.processedBytes));
        DrawBar(kBarCells);
    });
}

// 452 packed bytes of 1000 give 0.452; an empty file shows 0.000 instead of dividing by zero. It
// writes on the cursor's row, so nothing may start a new log line between the name and this call.
void ShowRatio(std::uint32_t packedBytes, std::uint32_t fileSize) {
    const double ratio = fileSize == 0 ? 0.0 : double(packedBytes) / double(fileSize);
    char text[32];
    std::snprintf(text, sizeof text, " Ratio: %4.3f", ratio);
    const bool longName = lastLogNameLength > static_cast<int>(kLongName);
    console::GotoXY(longName ? kLongNameRatioColumn : kRatioColumn, console::WhereY());
    console::Write(text);
}

std::string ShownName(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control bytes. As unsigned values they stay, being letters and signs of code page 437.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return shown;
}

// The subject is joined unconverted and so must already be in code page 437; only literals that
// need it go through Cp437. A kind without a case falls through to the subject alone.
std::string ScreenText(const Message& message, OperationKind kind) {
    const std::string& subject = message.subject;
    switch (message.kind) {
        case MessageKind::NoMemory: return common::Cp437("Nicht genügend Speicher ");
        case MessageKind::DamagedArchive:
            return common::Cp437(kind == OperationKind::Freshen ? " Strukture von "
                                                                : " Struktur von ") +
                   subject + common::Cp437(" ist zerstört");
        case MessageKind::VolumeOfSet: return subject + " ist Teil eines Mehrfach Volume Archivs";
        case MessageKind::CommentFileMissing: return "Datei " + subject + " nicht gefunden";
        case MessageKind::NoRoomOnDisk: return common::Cp437("Nicht genügend Platz auf Zieldisk");
        // The file name follows the subject without a separator, so the subject has to end the way
        // a directory prefix does.
        case MessageKind::NoRoomForCopy:
            return common::Cp437("Nicht genügend Speicher zum kopieren von ") + subject +
                   "TMPAHBX.&&& nach " + message.drive + ":";
        case MessageKind::UserAbort: return "User Abbruch";
        case MessageKind::DamagedVolume:
            return common::Cp437("Struktur von ") + subject + common::Cp437(" ist zerstört");
        case MessageKind::Deleting: return common::Cp437("Lösche ") + subject;
        case MessageKind::CopyingBack: return common::Cp437("Kopiere auf temporäres Laufwerk");
        case MessageKind::NotAStubCopy:
            return "Datei " + subject + " ist keine Kopie von XSTUB.OVL";
    }
    return subject;
}

// SetUpScreen must run before ShowTitle: its fills would wipe the title, and ShowTitle is what
// leaves the log window current for the first entry.
void ScreenReport::Started(const OperationStart& start) {
    const bool unpacks = !Packs(kind_);
    SetUpScreen(start.counters, unpacks ? std::nullopt : std::optional(start.method));
    ShowTitle(start.archiveTitle, TitleOf(kind_));
}

void ScreenReport::EntryBegins(const EntryReport& entry) {
    if (Packs(kind_)) {
        LogLine(entry.name);
    } else {
        // For unpacking with a result gap the line must hold entry.target, because EntryEnds works
        // out the result's column from that length.
        LogLine(kind_ == OperationKind::Test ? entry.fileName : entry.target);
    }
}

void ScreenReport::EntryEnds(const EntryReport& entry) {
    // The flag is only ever set here, so one failure among many good entries is enough for
    // KeepIfFailed. A file the user chose not to overwrite does not count.
    if (entry.status == EntryStatus::SkippedArchiveItself || entry.status == EntryStatus::Refused ||
        entry.status == EntryStatus::PathTooLong || FailedCheck(entry.status)) {
        failureLogged_ = true;
    }
    switch (entry.status) {
        // Goes on the line that EntryBegins opened; the last name logged decides its column.
        case EntryStatus::Packed: ShowRatio(entry.packed, entry.size); return;
        case EntryStatus::Kept:
        case EntryStatus::Deleted: return;
        case EntryStatus::SkippedArchiveItself:
            LogLine(entry.name);
            LogText(common::Cp437("   Ist das Archiv selbst! Datei übersprungen."));
            return;
        case EntryStatus::PathTooLong:
            LogLine(entry.name);
            LogText(common::Cp437("   Pfad zu lang! Datei übersprungen."));
            return;
        case EntryStatus::Refused:
            // The name may contain control bytes, hence ShownName. Extract shows the bare file
            // name, the other kinds the name as the entry reports it.
            LogLine(ShownName(kind_ == OperationKind::Extract ? entry.fileName : entry.name));
            LogText(common::Cp437("   Unzulässiger Name! Datei übersprungen."));
            return;
        case EntryStatus::NotOverwritten: LogText(common::Cp437("   Übersprungen")); return;
        // What is left are the results of a check, good or failed, worded by the operation's
        // style.
        default: break;
    }
    const bool good = !FailedCheck(entry.status);
    const UnpackStyle style = StyleOf(kind_);
    if (style.resultGap != 0) {
        // The column counts from the start of the log line: a target of 10 characters with a gap
        // of 5 puts the result in column 15, after four blanks.
        console::GotoXY(static_cast<int>(entry.target.size()) + style.resultGap, console::WhereY());
    }
    LogText(common::Cp437(good ? style.good : style.bad));
    if (!good) Tone(kBadCheckHz, kBadCheckMs);
}

void ScreenReport::Comment(std::string_view bytes, bool ofEntry) {
    if (ofEntry && !StyleOf(kind_).showComment) return;
    LogComment(bytes);
    // The multi-volume extraction begins its first entry's line below the archive comment.
    if (!ofEntry && kind_ == OperationKind::ExtractVolumes) LogLine("");
}

void ScreenReport::Progress(const Counters& counters, Moved moved) {
    switch (moved) {
        case Moved::Bytes: UpdateBytes(counters); break;
        case Moved::Count: UpdateCount(counters); break;
        case Moved::Finished: ShowFullBar(counters); break;
    }
}

void ScreenReport::Notice(const Message& message) {
    common::MessageBoxWait(ScreenText(message, kind_));
}

void ScreenReport::Status(const Message& message) {
    common::MessageBox(ScreenText(message, kind_));
}

OverwriteAnswer ScreenReport::AskOverwrite(const EntryReport& entry) {
    // ClearStatusLine returns the log to this position once the question is answered.
    common::SavedLogCursor() = {console::WhereX(), console::WhereY()};
    common::StatusLine(common::Cp437("Datei ") + entry.fileName +
                           common::Cp437(" existiert bereits. Überschreiben (J/N): "),
                       kQuestionColor);
    int key = 0;
    while (key != 'J' && key != 'N' && key != kEnter && key != kEsc) {
        // Upper-casing lets "j" and "n" count as answers; other keys are ignored and the loop
        // waits on.
        key = std::toupper(common::WaitKey());
    }
    if (key == kEsc) return OverwriteAnswer::Abort;
    ClearStatusLine();
    // Enter means yes, just as J does.
    return key == 'N' ? OverwriteAnswer::Skip : OverwriteAnswer::Overwrite;
}

// Asks until `accept` gives an answer other than AskAgain, or until Esc. Each round sounds the
// tone and draws the prompt again; `accept` runs only after Enter, and its reason for refusing a
// disk stays beside the key help during the next round.
DiskAnswer ScreenReport::AskForDisk(const DiskRequest& request,
                                    const std::function<DiskCheck()>& accept) {
    const std::string prompt =
        common::Cp437("Einlegen der nächsten Disk ") + request.volumePath +
        (request.writing ? "    ENTER um fortzufahren " : " und ENTER um fortzufahren!");
    common::SavedLogCursor() = {console::WhereX(), console::WhereY()};
    // Made before the loop, while the row still holds the plain key help.
    const KeyHelpRow keyHelp;
    DiskAnswer answer = DiskAnswer::AskAgain;
    while (answer == DiskAnswer::AskAgain) {
        Tone(kPromptHz, kPromptMs);
        common::StatusLine(prompt, kQuestionColor);
        if (request.removable) ShowDiskKeyHint(prompt.size());
        int key = 0;
        while (key != kEsc && key != kEnter) key = common::WaitKey();
        if (key == kEsc) return DiskAnswer::GiveUp;
        const DiskCheck check = accept();
        answer = check.answer;
        keyHelp.Show(check.why);
    }
    // The hint is drawn apart from the prompt, so it is blanked by its own call. That does no harm
    // if none was shown.
    ClearDiskKeyHint();
    ClearStatusLine();
    return answer;
}

bool ScreenReport::CancelRequested() { return common::EscPressed(); }

void ScreenReport::Ended() {
    common::CursorOff();
    console::Flush();  // the last log lines, also of a run that never waited or polled
}

// Only draws the line and returns; waiting for the key is left to the caller, as in KeepIfFailed.
void ShowFailuresKept() {
    common::SavedLogCursor() = {console::WhereX(), console::WhereY()};
    common::StatusLine(common::Cp437(kFailuresKept), kQuestionColor);
}

void ScreenReport::KeepIfFailed() {
    // Tested before anything is drawn, so a headless run neither shows the line nor waits for a
    // key that cannot come.
    if (!failureLogged_ || console::IsHeadless()) return;
    ShowFailuresKept();
    common::WaitKey();
}

}  // namespace engine
