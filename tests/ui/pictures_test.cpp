// The pictures down to the pixel: the two icons, the button's glyph strip, and
// the field as particles are drawn on it and cleared.
#include <QTest>

#include "ui_fixture.h"
#include "particleview.h"

namespace {

// The standard 16-colour palette, by index.
const QRgb Palette16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                            0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// One palette index per pixel, column 0 first, row 0 at the top.
const char* const PositronRows[16] = {
    "FFFFF000000FFFFF", "FFFF09999990FFFF", "FF009BBBBBB900FF", "FF09BBBBBBBB90FF",
    "F09BBBBBBBBBB90F", "09BBB0BBBB0BBB90", "09BBB0BBBB0BBB90", "09BBB9BBBB9BBB90",
    "09BBBBBBBBBBBB90", "09BBBBBBBBBBBB90", "09BBB9BBBB9BBB90", "F09BB099990BB90F",
    "FF09BB0000BB90FF", "FF009BBBBBB900FF", "FFFF09999990FFFF", "FFFFF000000FFFFF"};
// Same layout as the positron table, in other colours: C is index 12, 0x0000FF, and E is index 14,
// 0x00FFFF, where the positron has 9 (0xFF0000) and B (0xFFFF00). F, outside the round outline, is
// white and not transparent.
const char* const ElectronRows[16] = {
    "FFFFF000000FFFFF", "FFFF0CCCCCC0FFFF", "FF00CEEEEEEC00FF", "FF0CEEEEEEEEC0FF",
    "F0CEEEEEEEEEEC0F", "0CEEE0EEEE0EEEC0", "0CEEE0EEEE0EEEC0", "0CEEECEEEECEEEC0",
    "0CEEEEEEEEEEEEC0", "0CEEEEEEEEEEEEC0", "0CEEEECCCCEEEEC0", "F0CEEC0000CEEC0F",
    "FF0CE0EEEE0EC0FF", "FF00CEEEEEEC00FF", "FFFF0CCCCCC0FFFF", "FFFFF000000FFFFF"};

// Builds the reference image from a table of 16 strings of 16 characters. Shorter strings would be
// read past their end, since nothing here checks the length.
QImage IconFromRows(const char* const rows[16]) {
    QImage image(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = rows[y][x];
            // The characters are upper-case hex digits: '9' gives 9 and 'C' gives 12. The
            // comparison works because the digits come before the letters in ASCII; a lower-case
            // letter would index past the palette.
            const int index = c <= '9' ? c - '0' : c - 'A' + 10;
            // Format_RGB32 expects the top byte to be 0xFF, and the palette entries leave it 0.
            image.setPixel(x, y, 0xFF000000 | Palette16[index]);
        }
    return image;
}

// Black pixels of the glyphs: play in row r covers columns 1 … c; pause covers
// columns 2 … 6 and 9 … 13 in every row.
bool PlayBlack(int x, int y) {
    // Last black column of each row, so row 0 has one black pixel, at column 1, and rows 7 and 8
    // reach column 15. Column 0 stays clear in every row. The row is not checked: y must lie in 0
    // … 15.
    static const int c[16] = {1, 3, 5, 7, 9, 11, 13, 15, 15, 13, 11, 9, 7, 5, 3, 1};
    return x >= 1 && x <= c[y];
}
// The row does not matter, but the parameter stays so that both shapes fit the same function
// pointer.
bool PauseBlack(int x, int) { return (x >= 2 && x <= 6) || (x >= 9 && x <= 13); }

using PicturesTest = FormTest;

TEST_F(PicturesTest, IconsMatchTheirPixelTables) {
    struct Icon {
        TImage* image;
        const char* const* rows;
    };
    for (const Icon& icon : {Icon{form().Image1, PositronRows}, Icon{form().Image2, ElectronRows}}) {
        SCOPED_TRACE(icon.image->objectName().toStdString());
        ASSERT_TRUE(icon.image->HasPicture());
        const QImage& picture = icon.image->Picture();
        // The size is asserted before the loop, which would otherwise read pixels outside a
        // smaller picture.
        ASSERT_EQ(picture.size(), QSize(16, 16));
        const QImage expected = IconFromRows(icon.rows);
        // Only the colour bits are compared; the alpha channel has its own check below.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(picture.pixel(x, y) & 0xFFFFFF, expected.pixel(x, y) & 0xFFFFFF)
                    << "pixel (" << x << ", " << y << ")";
        // Nothing in an icon is transparent.
        EXPECT_FALSE(picture.hasAlphaChannel());
    }
}

// Strip positions 0 and 1 must both hold the play shape, 2 and 3 the pause shape. For pixels
// outside a shape only the alpha counts, so whatever colour lies under a transparent pixel makes
// no difference.
TEST_F(PicturesTest, GlyphStripIsPlayPlayPausePauseWithWhiteTransparent) {
    struct Glyph {
        int index;
        bool (*black)(int, int);
    };
    for (const Glyph& glyph : {Glyph{0, PlayBlack}, Glyph{1, PlayBlack}, Glyph{2, PauseBlack}, Glyph{3, PauseBlack}}) {
        SCOPED_TRACE(testing::Message() << "glyph " << glyph.index);
        const QImage image = form().BitBtn1->GlyphImage(glyph.index);
        ASSERT_EQ(image.size(), QSize(16, 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb p = image.pixel(x, y);
                if (glyph.black(x, y))
                    ASSERT_EQ(p, qRgba(0, 0, 0, 255)) << "pixel (" << x << ", " << y << ")";
                else
                    ASSERT_EQ(qAlpha(p), 0) << "pixel (" << x << ", " << y << ")";
            }
    }
}

TEST_F(PicturesTest, ButtonShowsPlayAndPauseOnlyWhileHeldDown) {
    TBitBtn* button = form().BitBtn1;
    EXPECT_EQ(button->GlyphIndex(), 0);
    // The glyph, centred in the 75×41 face, seen in a grab of the button.
    const auto glyphSeen = [&](QPoint at, bool (*black)(int, int)) {
        // Counts the pixels where the grab and the shape disagree about being black, so 0 means an
        // exact match. Any other colour counts as background, which keeps the check independent of
        // the button's face colour.
        const QImage face = button->grab().toImage();
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (((face.pixel(at.x() + x, at.y() + y) & 0xFFFFFF) == 0) != black(x, y)) ++wrong;
        return wrong;
    };
    // The corner follows from centring with the remainder dropped: (75 - 16) / 2 = 29 and (41 -
    // 16) / 2 = 12.
    EXPECT_EQ(glyphSeen({29, 12}, PlayBlack), 0);

    button->setDown(true);
    EXPECT_EQ(button->GlyphIndex(), 2);
    EXPECT_EQ(glyphSeen({30, 13}, PauseBlack), 0);  // the pressed face shifts one pixel
    button->setDown(false);
    EXPECT_EQ(button->GlyphIndex(), 0);

    // The glyph does not follow the run state.
    button->click();
    ASSERT_TRUE(form().Timer1->Enabled());
    EXPECT_EQ(button->GlyphIndex(), 0);
    EXPECT_EQ(glyphSeen({29, 12}, PlayBlack), 0);
    // Stops the run again, so that the disabled state is looked at with the timer off.
    button->click();

    button->setEnabled(false);
    // Glyphs 0 and 1 have the same shape, so a grab could not tell them apart; the index can.
    EXPECT_EQ(button->GlyphIndex(), 1);
}

using FieldTest = FormTest;

TEST_F(FieldTest, DrawPutsTheIconsTopLeftCornerAtTheTruncatedPosition) {
    struct Case {
        Extended x, y;
        QPoint corner;
    };
    // The largest position that keeps the whole icon inside is 615, 263, because 615 + 16 = 631
    // and 263 + 16 = 279, the size of the field's picture. The first case tells truncation from
    // rounding: 100.9 must give 100, not 101.
    const Case cases[] = {
        {100.9, 50.2, {100, 50}},
        {615, 263, {615, 263}},  // fills the bottom-right corner exactly
        {0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << double(c.x) << ", " << double(c.y));
        // Without clearing, the icon of the previous case would still be there and count as a
        // stray mark outside the new square.
        form().Image3->Clear();
        Particles[0].Init();
        Particles[0].SetPos(c.x, c.y);
        // Draws the record directly, with no drop and no change to the particle count. The charge
        // is the one Init leaves, which is positive, so the picture expected is that of Image1.
        Draw(Particles[0], *form().Image3);
        ASSERT_TRUE(form().Image3->HasPicture());
        const QImage& picture = form().Image3->Picture();
        ASSERT_EQ(picture.size(), QSize(631, 279));
        EXPECT_EQ(IconMismatches(picture, c.corner, form().Image1->Picture()), 0);
        EXPECT_EQ(NonWhiteOutside(picture, {QRect(c.corner, QSize(16, 16))}), 0);
    }
}

TEST_F(FieldTest, ChargeChoosesTheIcon) {
    struct Case {
        Extended charge;
        TImage* icon;
    };
    // The choice is strictly "greater than zero": zero itself takes the second icon. The last case
    // guards against a threshold or a narrower type, since 1e-300 would become 0 in a float.
    const Case cases[] = {
        {ElementaryCharge, form().Image1},
        {0, form().Image2},
        {-ElementaryCharge, form().Image2},
        {1e-300, form().Image1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "charge " << double(c.charge));
        form().Image3->Clear();
        // Init comes before SetCharge because it sets the charge too and would overwrite the one
        // under test.
        Particles[0].Init();
        Particles[0].SetCharge(c.charge);
        Particles[0].SetPos(40, 30);
        Draw(Particles[0], *form().Image3);
        ASSERT_TRUE(form().Image3->HasPicture());
        EXPECT_EQ(IconMismatches(form().Image3->Picture(), {40, 30}, c.icon->Picture()), 0);
    }
}

TEST_F(FieldTest, FieldShowsTheButtonFaceWithoutPictureAndWhiteWithOne) {
    const QRgb face = form().palette().color(QPalette::Button).rgb() & 0xFFFFFF;
    // With a white button face the two states of the field would look alike and the checks below
    // could not fail.
    ASSERT_NE(face, 0xFFFFFFu);
    // The geometry is relative to the parent and is passed on as window coordinates, so pixel 0, 0
    // of each grab is the top-left corner of the field.
    const QRect field = form().Image3->geometry();
    // Counts the pixels of the field in a grab of the window that are not `colour`,
    // leaving out the squares in `except` (field coordinates).
    const auto otherThan = [&](QRgb colour, const QList<QRect>& except) {
        const QImage shot = form().grab(field).toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                // With an empty list any_of is false, so every pixel of the field is compared.
                if (std::any_of(except.begin(), except.end(), [&](const QRect& r) { return r.contains(x, y); }))
                    continue;
                if ((shot.pixel(x, y) & 0xFFFFFF) != colour) ++count;
            }
        return count;
    };
    EXPECT_EQ(otherThan(face, {}), 0);

    // This drop gives the field a picture: everything but the icon's own square must then be
    // white, including the parts never drawn on.
    ASSERT_TRUE(Drop(form().Image1, 300, 100));
    const QRect icon(300, 100, 16, 16);
    EXPECT_EQ(otherThan(0xFFFFFF, {icon}), 0);
    EXPECT_EQ(IconMismatches(form().grab(field).toImage(), icon.topLeft(), form().Image1->Picture()), 0);

    // Calls the handler directly with the menu item as sender. Dropping the picture, rather than
    // painting it over, is what brings the face colour back.
    form().Form->ClearClick(form().Clear);
    EXPECT_FALSE(form().Image3->HasPicture());
    EXPECT_EQ(otherThan(face, {}), 0);
}

TEST_F(FieldTest, IconsKeepTheWindowColourStripBesideThem) {
    // The 17×17 icon controls show their 16×16 picture at the top-left corner.
    const QRgb face = form().palette().color(QPalette::Button).rgb() & 0xFFFFFF;
    for (TImage* image : {form().Image1, form().Image2}) {
        const QImage shot = form().grab(image->geometry()).toImage();
        EXPECT_EQ(IconMismatches(shot, {0, 0}, image->Picture()), 0) << image->objectName().toStdString();
        // Indices run from 0 to 16, so column 16 and row 16 are the one-pixel strip that the
        // picture does not reach.
        for (int i = 0; i < 17; ++i) {
            EXPECT_EQ(shot.pixel(16, i) & 0xFFFFFF, face);
            EXPECT_EQ(shot.pixel(i, 16) & 0xFFFFFF, face);
        }
    }
}

}  // namespace
