// The windowing framework of the shell: events, views and groups, the application with its
// desktop, menu bar and status line, windows, scroll bars and scrollers, lists, dialog
// controls, message boxes, the file and change-directory dialogs, and the file editor. It
// draws into the console layer and reads files through the DOS layer, so every screen can be
// run and checked headless.
#pragma once

#include "platform/tv/application.h"
#include "platform/tv/controls.h"
#include "platform/tv/dialogs.h"
#include "platform/tv/editor.h"
#include "platform/tv/events.h"
#include "platform/tv/filedialogs.h"
#include "platform/tv/geometry.h"
#include "platform/tv/group.h"
#include "platform/tv/history.h"
#include "platform/tv/lists.h"
#include "platform/tv/memory.h"
#include "platform/tv/menus.h"
#include "platform/tv/scroll.h"
#include "platform/tv/text.h"
#include "platform/tv/view.h"
#include "platform/tv/window.h"
