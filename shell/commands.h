// The shell's command numbers and the command groups that are enabled and disabled together.
//
// Each command is issued by a menu item, a key or the status line and handled either by the
// application or by the focused window. The groups switch the shell between directory mode,
// archive mode and view mode.
#pragma once

#include <array>
#include <cstdint>

namespace shell {

enum ShellCommand : std::uint16_t {
    cmAdd = 100,
    cmMva = 101,
    cmSea = 102,
    cmFreshen = 103,
    cmUpdate = 104,
    cmChangeDir = 105,
    cmDeleteInArchive = 106,
    cmExtract = 107,
    cmViewComment = 108,
    cmEditComment = 109,
    cmOpenArchive = 111,
    cmCloseArchive = 112,
    cmPassword = 113,
    cmExtractPath = 114,
    cmCommentFromFile = 115,
    cmQuitShell = 116,
    cmSelectAllFiles = 117,
    cmSelectWildcard = 118,
    cmDeselectAll = 119,
    cmSelectAllEntries = 123,
    cmPreferences = 125,
    cmPrintArchive = 128,
    cmPrintComment = 129,
    cmPrintDirectory = 130,
    cmCopyFiles = 132,
    cmDeleteFiles = 133,
    cmDirForward = 134,
    cmDirBack = 135,
    cmShellHelp = 136,
    cmToggleMark = 138,
    cmCloseView = 139,
    cmExtractMva = 140,
    cmSelectFromTo = 141,
    cmSelectBefore = 142,
    cmSelectAfter = 143,
    cmSelectBelow = 144,
    cmSelectAbove = 145,
    cmSort = 146,
    cmToggleMarkNext = 147,
    cmTest = 148,
    cmViewFile = 149,
    cmEditFile = 150,
    cmSaveConfig = 151,
    cmFileMask = 152,
    cmSelectToday = 153,
};

inline constexpr std::array<std::uint16_t, 3> ArchiveCommands = {cmDeleteInArchive, cmCloseArchive,
                                                                 cmPrintArchive};

inline constexpr std::array<std::uint16_t, 18> DirectoryCommands = {cmAdd,
                                                                    cmMva,
                                                                    cmSea,
                                                                    cmFreshen,
                                                                    cmUpdate,
                                                                    cmChangeDir,
                                                                    cmOpenArchive,
                                                                    cmCommentFromFile,
                                                                    cmSelectAllEntries,
                                                                    cmPrintDirectory,
                                                                    cmCopyFiles,
                                                                    cmDeleteFiles,
                                                                    cmDirForward,
                                                                    cmDirBack,
                                                                    cmExtractMva,
                                                                    cmViewFile,
                                                                    cmEditFile,
                                                                    cmFileMask};

inline constexpr std::array<std::uint16_t, 1> CloseOnlyCommands = {cmCloseView};

// Help contexts of windows: directory and archive windows use the default context 0.
inline constexpr std::uint16_t hcViewer = 138;
inline constexpr std::uint16_t hcEditor = 150;

}  // namespace shell
