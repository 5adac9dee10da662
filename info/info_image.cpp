// The page's content, composed at compile time into the image of video memory.
#include "info/info_image.h"

#include <string_view>

#include "info/cp437_text.h"

namespace info {
namespace {

constexpr int kColumns = 80;
// kMaxScrollPos in info.h counts on the same 97 rows; change both together, or scrolling ends at
// the wrong row.
constexpr int kRows = 97;

// Attributes of the page.
constexpr std::uint8_t kBody = 15;  // white on black
// In text mode an attribute is the background times 16 plus the foreground: 31 is 1 * 16 + 15,
// white on blue.
constexpr std::uint8_t kLightBlue = 9;
constexpr std::uint8_t kGrey = 7;
constexpr std::uint8_t kLightCyan = 11;
constexpr std::uint8_t kRed = 4;
constexpr std::uint8_t kBlue = 1;          // blue on black: shadows
constexpr std::uint8_t kBlackOnBlue = 16;  // table headings
constexpr std::uint8_t kSolidBlue = 17;    // blue on blue: filled bars
constexpr std::uint8_t kWhiteOnBlue = 31;  // frames and headings

// The page as pairs of character and attribute, the order of text video memory. Drawing mistakes
// are counted instead of stopping the work, and the static_assert on kPage turns a count above 0
// into a compile error.
struct Page {
    std::array<std::uint8_t, kRows * kColumns * 2> cells{};
    int errors = 0;  // characters outside the table, text off the page

    constexpr Page() {
        for (std::size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = kBody;
        }
    }
    // Rows count from 1 as on the screen, columns from 0.
    constexpr void Put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
        // Nothing is written outside the page, so text that runs past column 79 does not spill
        // into the next row; each lost character counts as an error.
        if (row < 1 || row > kRows || column < 0 || column >= kColumns) {
            ++errors;
            return;
        }
        // Row 2, column 5 is cell 85 and begins at byte 170.
        const std::size_t at = (std::size_t(row - 1) * kColumns + column) * 2;
        cells[at] = ch;
        cells[at + 1] = attr;
    }
    constexpr void Text(int row, int column, std::uint8_t attr, std::string_view utf8) {
        for (std::size_t at = 0; at < utf8.size();) {
            const Cp437Char ch = DecodeCp437(utf8, at);
            if (!ch.known) ++errors;
            // The column moves on by one for each character, while `at` moves by its UTF-8 length:
            // "ü" takes two bytes but one cell. An unknown character is drawn as "?" and counted.
            Put(row, column++, ch.code, attr);
            at += ch.length;
        }
    }
    constexpr void Centred(int row, std::uint8_t attr, std::string_view utf8) {
        // Needs the length in characters, since the byte count would shift texts with umlauts to
        // the left. With an odd remainder the spare cell falls on the right: 41 characters start
        // at column 19.
        Text(row, (kColumns - static_cast<int>(Cp437Length(utf8))) / 2, attr, utf8);
    }
    // Both ends are included. `ch` is a code page 437 code, not UTF-8, so line characters are
    // passed as numbers such as 0xC4.
    constexpr void Fill(int row, int left, int right, std::uint8_t ch, std::uint8_t attr) {
        for (int column = left; column <= right; ++column) Put(row, column, ch, attr);
    }
    // A heading bar across the whole row.
    constexpr void Heading(int row, std::string_view utf8) {
        // The bar comes first, as the text replaces both character and attribute of the cells it
        // covers.
        Fill(row, 0, kColumns - 1, ' ', kSolidBlue);
        Text(row, 1, kWhiteOnBlue, utf8);
    }
};

// ---- The logo: BME in block letters, rows 2 to 22 ---------------------------------------

constexpr std::string_view kLetters[3][7] = {
    {"######.", "##...##", "##...##", "######.", "##...##", "##...##", "######."},
    {"##...##", "###.###", "#######", "##.#.##", "##...##", "##...##", "##...##"},
    {"#######", "##.....", "##.....", "######.", "##.....", "##.....", "#######"},
};
// A letter is 7 by 7 blocks of 3 by 3 cells, and with its gap takes 24 columns. The letters start
// at columns 5, 29 and 53, and the last one ends at column 73.
constexpr int kLogoTop = 2, kLogoLeft = 5, kPixelWidth = 3, kPixelHeight = 3, kLetterGap = 3;

constexpr bool LogoPixel(int row, int column) {
    const int pixelRow = (row - kLogoTop) / kPixelHeight;
    const int offset = column - kLogoLeft;
    const int letterWidth = 7 * kPixelWidth + kLetterGap;
    // The row needs its own test: for row 1, which the shadow asks about, the division gives -1 /
    // 3 = 0 and would pass as the letter's top row. Negative offsets to the left of the logo are
    // turned away for the same reason.
    if (row < kLogoTop || pixelRow >= 7 || offset < 0) return false;
    const int letter = offset / letterWidth, pixelColumn = offset % letterWidth / kPixelWidth;
    // The bounds come before the lookup, because an index outside the array would not compile in a
    // constant expression. The gap between letters, offsets 21 to 23, gives pixelColumn 7 and
    // counts as empty.
    return letter < 3 && pixelColumn < 7 && kLetters[letter][pixelRow][pixelColumn] == '#';
}

constexpr void DrawLogo(Page& page) {
    for (int row = kLogoTop; row < kLogoTop + 7 * kPixelHeight; ++row) {
        const int pixelRow = (row - kLogoTop) / kPixelHeight;
        const std::uint8_t attr = pixelRow < 2 ? kLightCyan : pixelRow < 5 ? kLightBlue : kBlue;
        for (int column = 0; column < kColumns; ++column) {
            if (LogoPixel(row, column)) {
                page.Text(row, column, attr, "█");
            } else if (LogoPixel(row - 1, column - 2)) {
                // A cell gets the shadow if the one a row up and two columns left belongs to a
                // letter. As the letters are tested first, the shadow never covers them, and the
                // loop's end at row 22 leaves none below the logo.
                page.Text(row, column, kBlue, "▒");  // shadow down and to the right
            }
        }
    }
}

// ---- The table of methods and programs, rows 50 to 74 ----------------------------------

constexpr int kTableLeft = 4, kTableRight = 75;
// MethodCells begins its texts two cells after each separator, so the distances here set the room
// per column: 19 to 26 for the second, eight characters.
constexpr int kCellEdges[] = {17, 27, 45, 60};  // inner separators of the method columns

// A rule across the table. The joints replace parts of the finished line at the inner separators;
// an empty `joint` leaves the line unbroken, for the edges of parts without columns.
constexpr void TableRule(Page& page, int row, std::string_view left, std::string_view joint,
                         std::string_view right) {
    page.Text(row, kTableLeft, kWhiteOnBlue, left);
    for (int column = kTableLeft + 1; column < kTableRight; ++column) {
        page.Text(row, column, kWhiteOnBlue, "═");
    }
    if (!joint.empty()) {
        for (const int edge : kCellEdges) page.Text(row, edge, kWhiteOnBlue, joint);
    }
    page.Text(row, kTableRight, kWhiteOnBlue, right);
}

constexpr void TableSides(Page& page, int row, bool withCells) {
    page.Text(row, kTableLeft, kWhiteOnBlue, "║");
    page.Text(row, kTableRight, kWhiteOnBlue, "║");
    if (withCells) {
        for (const int edge : kCellEdges) page.Text(row, edge, kWhiteOnBlue, "║");
    }
}

// Centred works on the whole page, which fits here because the table, columns 4 to 75, has the
// same middle as the page.
constexpr void TableTitle(Page& page, int row, std::string_view title) {
    TableSides(page, row, false);
    page.Fill(row, kTableLeft + 1, kTableRight - 1, ' ', kWhiteOnBlue);
    page.Centred(row, kWhiteOnBlue, title);
}

struct MethodRow {
    std::string_view method, letter, speed, memory, strength;
};

constexpr void MethodCells(Page& page, int row, const MethodRow& cells, std::uint8_t attr) {
    TableSides(page, row, true);
    const std::string_view texts[] = {cells.method, cells.letter, cells.speed, cells.memory,
                                      cells.strength};
    const int starts[] = {kTableLeft, kCellEdges[0], kCellEdges[1], kCellEdges[2], kCellEdges[3]};
    // A text too long for its column would run over the next separator without being counted, as
    // Put checks just the page's bounds.
    for (int i = 0; i < 5; ++i) page.Text(row, starts[i] + 2, attr, texts[i]);
}

constexpr void DrawTable(Page& page) {
    TableRule(page, 50, "╔", "", "╗");
    TableTitle(page, 51, "Die fünf Methoden");
    TableRule(page, 52, "╠", "╦", "╣");
    // Must come before MethodCells, which sets the separators and headings onto the bar;
    // afterwards the fill would wipe them out.
    page.Fill(53, kTableLeft + 1, kTableRight - 1, ' ', kBlackOnBlue);
    MethodCells(page, 53, {"Methode", "Zeichen", "Tempo", "Speicher", "Packrate"}, kBlackOnBlue);
    TableRule(page, 54, "╠", "╬", "╣");
    constexpr MethodRow kMethods[] = {
        {"SuperFast", "s", "am schnellsten", "wenig", "einfach"},
        {"Fast", "f", "schnell", "wenig", "gut"},
        {"LessMem", "l", "mittel", "am wenigsten", "gut"},
        {"Normal", "n", "mittel", "mittel", "sehr gut"},
        {"Max", "m", "gemächlich", "am meisten", "am besten"},
    };
    int row = 55;
    for (const MethodRow& method : kMethods) {
        MethodCells(page, row++, method, kBody);
        // The methods stand on rows 55, 57, 59, 61 and 63 with an empty row of sides after each
        // but the last: there `row` is already 64, the place of the next rule. A sixth method
        // would need the rows below moved.
        if (row < 64) TableSides(page, row++, true);
    }
    TableRule(page, 64, "╠", "╩", "╣");
    TableTitle(page, 65, "Die Programme");
    TableRule(page, 66, "╠", "", "╣");
    constexpr std::string_view kPrograms[][2] = {
        {"hbx", "die Oberfläche mit Verzeichnis- und Archivfenster"},
        {"hbxengine", "der Packer: ein Auftrag je Aufruf"},
        {"hbxrun", "das Startprogramm: Oberfläche und Packer im Wechsel"},
        {"XSTUB.OVL", "der Vorspann selbstentpackender Archive"},
        {"hbxinfo", "diese Information"},
    };
    // The five programs fill rows 67 to 71. Row 72 stays blank and the note takes row 73, so there
    // is space for one more.
    row = 67;
    for (const auto& program : kPrograms) {
        TableSides(page, row, false);
        page.Text(row, kTableLeft + 2, kLightCyan, program[0]);
        page.Text(row, kTableLeft + 14, kBody, program[1]);
        ++row;
    }
    TableSides(page, 72, false);
    TableSides(page, 73, false);
    page.Text(73, kTableLeft + 2, kGrey, "Voreinstellung der Oberfläche: Normal");
    TableRule(page, 74, "╚", "", "╝");
}

// ---- The closing box, rows 91 to 97 (the last row is cut after cell 73) -----------------

constexpr int kBoxLeft = 4, kBoxRight = 70;

constexpr void DrawBox(Page& page) {
    for (int row = 91; row <= 97; ++row) {
        const bool edge = row == 91 || row == 97;
        // 0xCD is the double line that the corners on the two outer rows join; the rows between
        // are filled in plain blue.
        page.Fill(row, kBoxLeft + 1, kBoxRight - 1, edge ? 0xCD : ' ',
                  edge ? kWhiteOnBlue : kSolidBlue);
        page.Text(row, kBoxLeft, kWhiteOnBlue, row == 91 ? "╔" : row == 97 ? "╚" : "║");
        page.Text(row, kBoxRight, kWhiteOnBlue, row == 91 ? "╗" : row == 97 ? "╝" : "║");
    }
    // The box is not in the middle of the page, so Centred would not do. Its middle is column 37,
    // and a line of 41 characters starts at 37 - 20 = 17.
    constexpr int centre = (kBoxLeft + kBoxRight + 1) / 2;
    auto line = [&page](int row, std::string_view utf8) {
        page.Text(row, centre - static_cast<int>(Cp437Length(utf8)) / 2, kWhiteOnBlue, utf8);
    };
    line(92, "Vielen Dank, daß Sie Hyperbale verwenden!");
    line(94, "Fragen, Wünsche und Anregungen nimmt BME gern entgegen.");
    line(95, "Viel Freude beim Packen!");
}

// ---- Everything -------------------------------------------------------------------------

constexpr Page ComposePage() {
    Page page;
    DrawLogo(page);
    page.Centred(24, kLightCyan, "Hyperbale · der Archivierer aus dem Hause BME");
    // Given as a code because Fill takes no UTF-8; 0xC4 is the single horizontal line.
    page.Fill(25, kTableLeft, kTableRight, 0xC4, kLightBlue);

    page.Heading(27, "Willkommen bei Hyperbale");
    page.Text(29, 2, kBody, "Hyperbale packt Dateien in Archive mit der Endung .HBX, zeigt ihren");
    page.Text(30, 2, kBody,
              "Inhalt, prüft sie und entpackt sie wieder. Zu jedem Archiv und zu jeder");
    page.Text(31, 2, kBody, "Datei gehört ein Kommentar, Einträge lassen sich mit einem Paßwort");
    page.Text(32, 2, kBody,
              "schützen, große Archive verteilt Hyperbale auf mehrere Disketten, und auf");
    page.Text(33, 2, kBody, "Wunsch wird aus einem Archiv ein Programm, das sich selbst entpackt.");

    page.Heading(35, "So arbeitet Hyperbale");
    page.Text(37, 2, kBody,
              "Die Oberfläche hbx zeigt ein Verzeichnisfenster und ein Archivfenster mit");
    page.Text(38, 2, kBody,
              "Menüs, Dialogen und einem Textbetrachter. Was gepackt oder entpackt werden");
    page.Text(39, 2, kBody,
              "soll, übergibt sie dem Packer hbxengine, der den Auftrag mit einer eigenen");
    page.Text(40, 2, kBody,
              "Fortschrittsanzeige erledigt. Das Startprogramm hbxrun wechselt zwischen");
    page.Text(41, 2, kBody, "beiden, bis Sie die Oberfläche verlassen.");
    page.Text(43, 2, kGrey, "Gepackt wird mit einem Fenster von 64006 Bytes in Huffman-codierten");
    page.Text(44, 2, kGrey,
              "Blöcken zu höchstens 32000 Bytes. Fünf Methoden wägen Geschwindigkeit,");
    page.Text(45, 2, kGrey, "Speicherbedarf und Stärke gegeneinander ab:");

    DrawTable(page);

    page.Heading(76, "Tasten dieser Information");
    constexpr std::string_view kKeys[][2] = {
        {"↑ ↓", "eine Rasterzeile hoch oder runter"},
        {"PgUp PgDn", "eine Seite hoch oder runter"},
        {"F1", "drehende Punkte"},
        {"F2", "Laufschrift"},
        {"F3", "bewegter Boden"},
        {"Esc", "Ende der Information"},
    };
    // The six keys take rows 78 to 83; the note begins on row 85.
    int row = 78;
    for (const auto& key : kKeys) {
        page.Text(row, 4, kLightCyan, key[0]);
        page.Text(row, 18, kBody, key[1]);
        ++row;
    }
    page.Text(85, 2, kRed, "Hinweis:");
    page.Text(85, 11, kBody, "Die Vorführungen programmieren die VGA-Karte selbst; jede Taste");
    page.Text(86, 2, kBody, "bringt Sie auf diese Seite zurück.");
    page.Centred(88, kLightBlue, "BME · Software für DOS-Rechner mit 640 KB und VGA-Karte");

    DrawBox(page);
    return page;
}

// Being constexpr, the page is composed by the compiler, which is what lets the next line check
// its error count.
constexpr Page kPage = ComposePage();
static_assert(kPage.errors == 0, "the page has characters outside its table or off the page");

constexpr std::array<std::uint8_t, kInfoImageSize> CutImage() {
    std::array<std::uint8_t, kInfoImageSize> image{};
    // The cells run row by row, so a shorter image loses the end of row 97; the box ends at column
    // 70, before that cut. An image larger than the page's 15520 bytes would read past `cells` and
    // fail to compile.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = kPage.cells[i];
    return image;
}

}  // namespace

constexpr std::array<std::uint8_t, kInfoImageSize> InfoImage = CutImage();

}  // namespace info
