// Shell states for the tests: the defaults of a first start in a directory, with the settings
// a test names changed, e.g.
//   const ShellState state = ShellStateBuilder("C:\\START").Sort(5, 1).Password("geheim");
#pragma once

#include <cstdint>
#include <string>

#include "shell/shell_state.h"

namespace shell::testing {

// Each setter changes the one state held here and returns the builder, so calls can be chained and
// the last call for a field wins. Values are assigned without a range check, which lets a test
// hand over settings that the writing code has to cut.
class ShellStateBuilder {
public:
    explicit ShellStateBuilder(const std::string& startDir) : state_(DefaultShellState(startDir)) {}

    ShellStateBuilder& Method(std::uint8_t method) { return Change(state_.method, method); }
    ShellStateBuilder& DeleteAfterArchiving(bool on = true) {
        return Change(state_.deleteAfterArchiving, on);
    }
    ShellStateBuilder& AskBeforeOverwrite(bool on) { return Change(state_.askBeforeOverwrite, on); }
    // The file type flags with the search attribute that follows from them.
    ShellStateBuilder& FileTypes(std::uint16_t flags) {
        // Assigning the flags alone would leave the search attribute at its default: flags 1 need
        // 0x27, not 0x21.
        SetFileTypeFlags(state_, flags);
        return *this;
    }
    ShellStateBuilder& Sort(std::uint16_t key, std::uint16_t descending = 0) {
        // The direction is set on each call, so Sort(1) after Sort(5, 1) is ascending again.
        state_.sortDescending = descending;
        return Change(state_.sortKey, key);
    }
    ShellStateBuilder& TwoColumns(std::uint16_t flags) {
        return Change(state_.twoColumnFlags, flags);
    }
    ShellStateBuilder& DirFocus(std::uint16_t line) { return Change(state_.dirFocus, line); }
    ShellStateBuilder& ArchiveFocus(std::uint16_t line) {
        return Change(state_.archiveFocus, line);
    }
    ShellStateBuilder& Archive(const std::string& path) { return Change(state_.archivePath, path); }
    ShellStateBuilder& ArchiveOpen(bool open = true) { return Change(state_.archiveOpen, open); }
    ShellStateBuilder& Target(const std::string& dir) { return Change(state_.targetDir, dir); }
    ShellStateBuilder& Password(const std::string& text) { return Change(state_.password, text); }
    ShellStateBuilder& CommentFile(const std::string& path) {
        return Change(state_.commentFile, path);
    }
    ShellStateBuilder& FileMask(const std::string& mask) { return Change(state_.fileMask, mask); }
    ShellStateBuilder& Selected(std::uint16_t count, std::uint32_t bytes) {
        // The two totals are plain numbers here; no file has to be marked for them.
        state_.selectedBytes = bytes;
        return Change(state_.selectedCount, count);
    }

    // Not explicit, so a chain can initialise a ShellState directly. The result is a copy and
    // stays valid after the temporary builder is gone.
    operator ShellState() const { return state_; }

private:
    template <class Field, class Value>
    ShellStateBuilder& Change(Field& field, const Value& value) {
        field = value;
        return *this;
    }
    ShellState state_;
};

}  // namespace shell::testing
