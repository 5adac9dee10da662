/*
 * Plays a prepared list of input events to the program and, each time it waits for input, appends
 * the last presented screen to a file as text. Polling yields only an event marked as typed ahead,
 * while waiting takes whichever event is next. A wait that finds the script empty ends the process
 * with status 3, after a last dump that a later Shutdown does not repeat.
 */
#include "platform/console/headless.h"

#include <cstdio>
#include <cstdlib>

namespace console {

std::string ScreenText(const ScreenImage& image) {
    std::string text;
    for (int row = 0; row < kRows; ++row) {
        std::string line;
        for (int column = 0; column < kColumns; ++column)
            line += char(image.cells[row * kColumns + column].ch);
        // Blanks can be cut bytewise after the conversion, because no multi-byte UTF-8 character
        // contains the byte 0x20.
        std::string utf8 = Cp437ToUtf8(line);
        while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
        text += utf8;
        text += '\n';
    }
    return text;
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, std::string dumpPath)
    : script_(script.begin(), script.end()), dumpPath_(std::move(dumpPath)) {
    image_.cells.fill(Cell{});
}

void HeadlessBackend::Append(const std::vector<ScriptItem>& items) {
    script_.insert(script_.end(), items.begin(), items.end());
}

void HeadlessBackend::Dump() {
    if (dumpPath_.empty() || dumpFailed_) return;
    // The form feed line separates one screen from the next in the appended file.
    const std::string text = ScreenText(image_) + "\f\n";
    FILE* file = std::fopen(dumpPath_.c_str(), "ab");
    bool ok = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed
    // write.
    if (file != nullptr && std::fclose(file) != 0) ok = false;
    if (!ok) {
        dumpFailed_ = true;  // one warning, not one per key
        std::fprintf(stderr, "cannot append the screen to HBX_SCREEN file %s\n", dumpPath_.c_str());
    }
}

bool HeadlessBackend::TakeInput(Event& event) {
    while (!script_.empty() && script_.front().kind == ScriptItem::Kind::Wait) script_.pop_front();
    if (script_.empty()) return false;
    event = script_.front().event;
    script_.pop_front();
    return true;
}

bool HeadlessBackend::PollInput(Event& event) {
    while (!script_.empty() && script_.front().kind == ScriptItem::Kind::Wait) script_.pop_front();
    // An unmarked event at the front also holds back marked ones behind it, which keeps the
    // script's order.
    if (script_.empty() || !script_.front().typedAhead) return false;
    return TakeInput(event);
}

bool HeadlessBackend::WaitInput(Event& event, int) {
    Dump();
    if (TakeInput(event)) return true;
    finalDumpDone_ = true;  // this dump is the last one
    std::fflush(stdout);
    std::fputs("no more keys\n", stderr);
    std::exit(3);
}

void HeadlessBackend::Shutdown() {
    if (!finalDumpDone_) Dump();
    finalDumpDone_ = true;
}

}  // namespace console
