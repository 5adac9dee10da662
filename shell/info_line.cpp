/*
 * Draws one text over a blanked row, so a shorter text leaves nothing of a longer one behind;
 * setText only stores the text, and the new one appears at the next draw.
 */
#include "shell/info_line.h"

#include "tv/view.h"

namespace shell {

TInfoLine::TInfoLine(const tv::TRect& bounds, std::string text, char windowColor)
    : TView(bounds), text_(std::move(text)), palette_{windowColor} {}

void TInfoLine::setText(std::string text) { text_ = std::move(text); }

void TInfoLine::draw() {
    tv::TDrawBuffer buffer;
    const std::uint8_t color = getColor(1);
    buffer.moveChar(0, ' ', color, size.x);
    buffer.moveStr(0, std::string_view(text_).substr(0, static_cast<std::size_t>(size.x)), color);
    writeLine(0, 0, size.x, 1, buffer);
}

tv::TPalette TInfoLine::getPalette() const { return tv::TPalette(palette_, 1); }

}  // namespace shell
