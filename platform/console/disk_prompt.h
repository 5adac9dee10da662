// The disk prompt that Ctrl-F4 opens over the status line (row 25): the drive and the disk in
// it, and the number of the disk to put in. Internal to the console module, which calls it
// where it takes the key from the program and puts the row and the cursor back afterwards.
#pragma once

#include <functional>

#include "platform/console/console.h"

namespace console {

// Runs the prompt on `hook` with the keys of `nextKey` (each one waited for; the screen is
// shown first): digits make the disk number, Backspace takes one back, Enter puts the disk in
// (none typed: the next one), Esc leaves the drive as it is. After a change, or when there is
// nothing to change, the outcome stays on the row until the next key, which is not passed on
// (Ctrl-F4 there opens the prompt again).
void RunDiskPrompt(const DiskChangeHook& hook, const std::function<KeyCode()>& nextKey);

}  // namespace console
