// The windowing framework of the shell: events, views and groups, the application with its
// desktop, menu bar and status line, windows, scroll bars and scrollers, lists, dialog
// controls, message boxes, the file and change-directory dialogs, and the file editor. It
// draws into the console layer and reads files through the DOS layer, so every screen can be
// run and checked headless.
#pragma once

#include "tv/application.h"
#include "tv/controls.h"
#include "tv/dialogs.h"
#include "tv/editor.h"
#include "tv/events.h"
#include "tv/filedialogs.h"
#include "tv/geometry.h"
#include "tv/group.h"
#include "tv/history.h"
#include "tv/lists.h"
#include "tv/memory.h"
#include "tv/menus.h"
#include "tv/scroll.h"
#include "tv/text.h"
#include "tv/view.h"
#include "tv/window.h"
