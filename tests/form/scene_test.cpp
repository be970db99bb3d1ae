// Scenes: what round-trips through the writer and the reader bit for bit and
// text for text, how values and texts are written, and what is refused with
// which message. No toolkit.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fakes.h"
#include "numbertext.h"
#include "numeric_check.h"
#include "particleview.h"
#include "scene.h"

namespace {

using numcheck::FromFields;
using numcheck::kTop;
using numcheck::SameBits;

// Builds scenes, passes them through WriteScene and ReadScene and compares what returns by text,
// flag and bit; hand-made texts and altered scenes then check the refusals and their messages.
// Placed, OneParticle and ParticleLine supply valid material that a case spoils in one place. A
// particle holds a record of ten numbers and a row of sheet texts, which are stored apart and may
// disagree. The decimal separator is global and changes how texts are read and written, so it has
// to be set before a scene is built. These names follow the order of Values.
constexpr const char* RecordNames[] = {"X", "Y", "NextX", "NextY", "Vx", "Vy", "Ax", "Ay", "Charge", "Mass"};

// The order is that of RecordNames and of the numbers in a particle line. The random test pairs
// values and written fields by index, so a change here has to be made in all three.
std::array<Extended, 10> Values(const TParticle& p) {
    return {p.X, p.Y, p.NextX, p.NextY, p.Vx, p.Vy, p.Ax, p.Ay, p.Charge, p.Mass};
}

// Every text, flag and record bit the same.
::testing::AssertionResult SameScene(const TScene& got, const TScene& expected) {
    auto fail = [] { return ::testing::AssertionFailure(); };
    // The comparison stops at the first difference, so a failure names one item even when several
    // differ.
    if (got.k0Text != expected.k0Text) return fail() << "k0 \"" << got.k0Text << "\", expected \"" << expected.k0Text << '"';
    if (got.dtText != expected.dtText) return fail() << "dt \"" << got.dtText << "\", expected \"" << expected.dtText << '"';
    if (got.trails != expected.trails) return fail() << "trails " << got.trails;
    if (got.allowZero != expected.allowZero) return fail() << "allowZero " << got.allowZero;
    // Checked before the loop, which indexes both lists with the same i.
    if (got.particles.size() != expected.particles.size())
        return fail() << got.particles.size() << " particles, expected " << expected.particles.size();
    for (std::size_t i = 0; i < got.particles.size(); ++i) {
        // Compared as bits, because 0 and -0 are equal as numbers and a lost sign would pass
        // unseen.
        const auto g = Values(got.particles[i].record), e = Values(expected.particles[i].record);
        for (std::size_t k = 0; k < g.size(); ++k)
            if (!SameBits(g[k], e[k]))
                return fail() << "particle " << i << ' ' << RecordNames[k] << ": " << numcheck::BitsEqual(g[k], e[k]).message();
        for (int c = 0; c < SheetColCount; ++c)
            if (got.particles[i].row[c] != expected.particles[i].row[c])
                return fail() << "particle " << i << " column " << c << ": \"" << got.particles[i].row[c]
                              << "\", expected \"" << expected.particles[i].row[c] << '"';
    }
    return ::testing::AssertionSuccess();
}

// Touches the line ends alone, since a line feed inside a text is written as an escape. That is
// why a cell holding "a\r\nb" can go through this and still come back the same.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// A particle as the window places it: its record, and its row as ShowRow
// writes it.
TSceneParticle Placed(int slot, int x, int y, bool electron) {
    TSceneParticle p;
    p.record.SetPos(x, y);
    // A new record already has the positron's charge, so only the electron needs one set.
    if (electron) p.record.SetCharge(-ElementaryCharge);
    FakeSheet sheet;
    ShowRow(p.record, slot, sheet);
    // The row is read back from the line that belongs to the slot, so the label carries the slot's
    // number counted from 1: slot 0 gives 粒子1.
    for (int c = 0; c < SheetColCount; ++c) p.row[c] = sheet.Cells(c, ParticleRow(slot));
    return p;
}

// The dt text has a point whatever the separator is. Under "," it is therefore no number and
// travels as plain text, unless the case replaces it.
TScene Defaults() { return TScene{"9000000000000000", "0.05", false, false, {}}; }

// A scene with one placed particle whose record or row the case then changes.
TScene OneParticle(const std::function<void(TSceneParticle&)>& change) {
    TScene s = Defaults();
    s.particles.push_back(Placed(0, 100, 50, false));
    // Runs after the row was filled, so changing the record leaves the row as it was, and the
    // other way round.
    change(s.particles[0]);
    return s;
}

// The count is of pieces, not bytes: 2048 times "あ" is 2048 characters but 6144 bytes.
std::string Repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The separator is put back both before and after a test, so one that ends under "," cannot change
// how the next one reads numbers.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator("."); }
    void TearDown() override { SetDecimalSeparator("."); }
    FreshParticleTable table_;
};

// The scene is a function and not a value, so that it is built after the case's separator has been
// set.
struct RoundTrip {
    const char* name;
    std::function<TScene()> scene;
    const char* separator = ".";
    bool crlf = false;
};

TEST_F(SceneTest, ScenesRoundTripBitForBitAndTextForText) {
    const Extended smallestSubnormal = numcheck::SmallestSubnormal;
    const RoundTrip cases[] = {
        {"no particles", [] { return Defaults(); }},
        {"freshly placed particles",
         [] {
             TScene s = Defaults();
             s.particles = {Placed(0, 100, 50, false), Placed(1, 615, 263, true), Placed(2, 0, 0, false)};
             return s;
         }},
        {"typed texts that are numbers",
         [] {
             TScene s = OneParticle([](TSceneParticle& p) {
                 // The row's texts no longer match the record. They have to return as typed, with
                 // the spaces of " 42 " and the sign of "+7", not as tidied numbers.
                 p.row[colX] = "1.5E-3";
                 p.row[colVx] = " 42 ";
                 p.row[colVy] = "+7";
                 p.row[colAx] = "-0.0";
                 p.row[colCharge] = "1.6e-19";
                 p.row[colMass] = ".5";
             });
             s.k0Text = "8.9875517923E9";
             s.dtText = "1E-3";
             return s;
         }},
        {"texts that are not numbers",
         [] {
             TScene s = OneParticle([](TSceneParticle& p) {
                 p.row[colLabel] = "";
                 p.row[colX] = "abc";
                 p.row[colY] = "1,5";
                 p.row[colVx] = "tab\there";
                 p.row[colVy] = "two\nlines\r\nand a CR\r";
                 p.row[colAx] = "back\\slash \\. \\x41 \\";
                 // The length is given because the text contains a NUL, at which a plain literal
                 // would end: 4 + 5 + 4 + 5 + 3 = 21 bytes. The literal is split after the escapes
                 // because the d of "del" and the e of "end" are hex digits and would be read as
                 // part of them.
                 p.row[colAy] = std::string("nul\0bell\x07" "del\x7F" "nel\xC2\x85" "end", 21);
                 p.row[colCharge] = "速度 🚀 ü";
                 p.row[colMass] = "1E99999";  // beyond the range: not a number either
             });
             s.k0Text = "#not a comment";
             s.dtText = "x7fff:8000000000000000";  // the record's exact form, as a text
             return s;
         }},
        {"trails", [] { TScene s = Defaults(); s.trails = true; return s; }},
        {"r = 0 allowed", [] { TScene s = Defaults(); s.allowZero = true; return s; }},
        {"eight particles, both boxes",
         [] {
             TScene s = Defaults();
             // The largest position is 490, 210, inside the field, and the odd slots are
             // electrons.
             for (int i = 0; i < MaxParticles; ++i) s.particles.push_back(Placed(i, 70 * i, 30 * i, i % 2 == 1));
             s.trails = s.allowZero = true;
             return s;
         }},
        {"negative zero",
         [] {
             return OneParticle([](TSceneParticle& p) {
                 // Minus zero differs from zero in its sign bit alone, so a writer that put "0"
                 // here would be caught only by the comparison of bits.
                 p.record.Vx = -Extended();
                 p.record.NextY = -Extended();
                 p.record.Charge = -Extended();
             });
         }},
        {"subnormal values",
         [smallestSubnormal] {
             return OneParticle([&](TSceneParticle& p) {
                 p.record.X = smallestSubnormal;
                 p.record.Y = numcheck::LargestSubnormal;
                 p.record.Vx = -FromFields(false, 0, 0x123456789ABCDEFull);
                 // The exponent field is 0 although the top bit of the mantissa is set. The same
                 // value can be written with exponent 1, so a round trip that kept just the value
                 // would change the bits.
                 p.record.Ax = FromFields(false, 0, kTop | 5);  // a pseudo-denormal
             });
         }},
        {"extreme exponents",
         [] {
             return OneParticle([](TSceneParticle& p) {
                 p.record.X = numcheck::Largest;
                 p.record.Y = -numcheck::Largest;
                 p.record.NextX = numcheck::SmallestNormal;
                 p.record.NextY = -numcheck::SmallestNormal;
                 // The largest and, in the next line, the smallest power of two that a normal
                 // extended value can hold.
                 p.record.Mass = numcheck::Pow2(16383);
                 p.record.Charge = numcheck::Pow2(-16382);
             });
         }},
        {"German separator",
         [] {
             TScene s = OneParticle([](TSceneParticle& p) {
                 p.row[colX] = "1,5";
                 p.row[colY] = "1.5";  // not a number where "," is the separator
                 p.row[colVx] = "-2,25E-3";
                 // Holds both marks and is no number, so neither may be exchanged for the other.
                 p.row[colVy] = "1.5,5";
             });
             s.dtText = "0,05";
             return s;
         },
         ","},
        {"Arabic separator", [] {
             // This separator, U+066B, takes two bytes in UTF-8, so code that expects a single
             // char fails here. dt is a number under it, while k0 with its point is not.
             TScene s = Defaults();
             s.dtText = "0\xD9\xAB" "05";
             s.k0Text = "0.05";
             return s;
         }, "\xD9\xAB"},
        {"CRLF line ends", [] {
             // The cell's own CR and LF have to survive beside the CR LF that ends each line of
             // the file.
             TScene s = OneParticle([](TSceneParticle& p) { p.row[colX] = "a\r\nb"; });
             s.trails = true;
             return s;
         }, ".", true},
        {"texts at the limit",
         [] {
             TScene s = Defaults();
             s.k0Text = Repeat("あ", SceneMaxTextChars);
             // A control character counts as one towards the limit though its escape takes four
             // bytes, so this text fills 8192 bytes of the file.
             s.dtText = Repeat("\x01", SceneMaxTextChars);
             return s;
         }},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the scene is built and written: whether "1,5" is a number is decided
        // by the separator in force at that moment.
        SetDecimalSeparator(c.separator);
        const TScene scene = c.scene();
        std::string text = WriteScene(scene);
        if (c.crlf) text = WithCrLf(text);
        TScene back;
        ASSERT_NO_THROW(back = ReadScene(text)) << text;
        EXPECT_TRUE(SameScene(back, scene)) << text;
        SetDecimalSeparator(".");
        // Only the number of particles is compared, since numbers among the texts now come back
        // with a point and would differ from a scene built under another separator.
        EXPECT_EQ(ReadScene(text).particles.size(), scene.particles.size()) << "a scene reads in any locale";
    }
}

TEST_F(SceneTest, RandomRecordsRoundTripAndShortValuesStayShort) {
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 rng(20240611);
    const auto random = [&]() -> Extended {
        // The first two kinds use all the bits and mostly need the exact form. The last two, whole
        // numbers from -1000 to 999 and values already rounded through their text, are there to
        // exercise the short form.
        switch (rng() % 4) {
        case 0: return numcheck::RandomSubnormal(rng);
        // These are the exponent fields of normal values: 0 belongs to zero and the subnormals,
        // 0x7FFF to infinity and NaN.
        case 1: return numcheck::RandomNormal(rng, 1, 0x7FFE);
        case 2: return TextToNumber(std::to_string(static_cast<int>(rng() % 2000) - 1000));
        default: return TextToNumber(NumberToText(numcheck::RandomNormal(rng, 16383 - 200, 16383 + 200)));
        }
    };
    for (const char* separator : {".", ","}) {
        SetDecimalSeparator(separator);
        for (int round = 0; round < 200; ++round) {
            TScene scene = Defaults();
            for (int i = 0; i < MaxParticles; ++i) {
                TSceneParticle p;
                for (Extended* v : {&p.record.X, &p.record.Y, &p.record.NextX, &p.record.NextY, &p.record.Vx,
                                    &p.record.Vy, &p.record.Ax, &p.record.Ay, &p.record.Charge, &p.record.Mass})
                    *v = random();
                scene.particles.push_back(p);
            }
            const std::string text = WriteScene(scene);
            ASSERT_TRUE(SameScene(ReadScene(text), scene)) << text;
            // Each value is NumberToText's text when that reads back to the same
            // bits, and the exact form only otherwise.
            std::size_t line = text.find("\nparticle\t");
            // Here line is the index of the line feed before a particle line, so the fields start
            // at line + 1. Setting line to end at the bottom of the loop steps on to the next
            // particle.
            for (const TSceneParticle& p : scene.particles) {
                const std::size_t end = text.find('\n', line + 1);
                std::vector<std::string> fields;
                // When no tab is left before the line end, tab becomes end, the last field is
                // taken and pos passes end. Two tabs in a row give an empty field, which keeps the
                // later indexes right.
                for (std::size_t pos = line + 1, tab; pos <= end; pos = tab + 1) {
                    tab = std::min(text.find('\t', pos), end);
                    fields.push_back(text.substr(pos, tab - pos));
                }
                // The word "particle", nine cells and ten numbers.
                ASSERT_EQ(fields.size(), 20u);
                const auto values = Values(p.record);
                for (int k = 0; k < 10; ++k) {
                    std::string shortText = NumberToText(values[k]);
                    // NumberToText uses the current separator, but a scene holds a point, so the
                    // comma is exchanged before the two are compared.
                    if (const auto at = shortText.find(','); at != std::string::npos) shortText[at] = '.';
                    // The text now has a point and must be read under "."; the case's separator
                    // returns right after, because the next NumberToText depends on it.
                    SetDecimalSeparator(".");
                    const bool exact = SameBits(TextToNumber(shortText), values[k]);
                    SetDecimalSeparator(separator);
                    // The numbers follow the keyword and the nine cells, so X is field 10 and Mass
                    // is field 19.
                    const std::string& written = fields[1 + SheetColCount + k];
                    if (exact)
                        EXPECT_EQ(written, shortText) << numcheck::Hex(values[k]);
                    else
                        EXPECT_EQ(written[written[0] == '-' ? 1 : 0], 'x') << written;
                }
                line = end;
            }
        }
    }
}

TEST_F(SceneTest, TheWrittenTextIsShortAndReadable) {
    // Written under "," to show that the file has points all the same.
    SetDecimalSeparator(",");
    TScene scene = Defaults();
    scene.particles.push_back(Placed(0, 100, 50, false));
    scene.particles[0].record.Vx = 12;
    // Exact form: 0.1 is about 1.6 times 2 to the power -4, so the exponent field is 16383 - 4 =
    // 16379, or 3ffb in hex. The mantissa ends in d000 because a double fills just 53 of its 64
    // bits.
    scene.particles[0].record.Vy = Extended(0.1);  // the double nearest 0.1: not 15 digits' value
    scene.particles[0].record.Ax = -Extended();
    scene.particles[0].record.Mass = TextToNumber("9,1093897E-31");
    scene.particles[0].row[colVx] = "12";
    scene.trails = true;
    scene.dtText = "0,05";
    // Under "," this is no number, so its point is written as "\." and the record's Y stays 50.
    scene.particles[0].row[colY] = "5.0";
    // The charge stands here twice: short in its cell, exact in the record, because the short text
    // does not read back to the same bits.
    EXPECT_EQ(WriteScene(scene),
              "torvik-scene 1\n"
              "k0\t9000000000000000\n"
              "dt\t0.05\n"
              "trails\ton\n"
              "allow-r0\toff\n"
              "particle\t　粒子1\t100\t5\\.0\t12\t0\t0\t0\t1.60217733E-19\t9.1093897E-31"
              "\t100\t50\t0\t0\t12\tx3ffb:ccccccccccccd000\t-x0000:0000000000000000\t0"
              "\tx3fc0:bd26d6aaf29ff000\t9.1093897E-31\n"
              "end\n");
}

TEST_F(SceneTest, NumbersAmongTheTextsTakeTheReadersSeparator) {
    struct Case {
        // The writer's separator with the text typed under it, the text expected in the file, then
        // the reader's separator with the text it should get.
        const char *writer, *text, *written, *reader, *read;
    };
    // A number has its mark exchanged twice: "-2,5E-3" is stored as "-2.5E-3" and read with the
    // Arabic mark. A backslash before a point keeps it from being taken for a decimal mark;
    // "abc.def" needs none, as it is no number with a point either.
    const Case cases[] = {
        {",", "1,5", "1.5", ".", "1.5"},
        {",", "1.5", "1\\.5", ".", "1.5"},  // not a number where written: stays as typed
        {",", "-2,5E-3", "-2.5E-3", "\xD9\xAB", "-2\xD9\xAB" "5E-3"},
        {".", "0.05", "0.05", ",", "0,05"},
        {".", "1,5", "1,5", ",", "1,5"},
        {".", "abc.def", "abc.def", ",", "abc.def"},
        {".", "9000000000000000", "9000000000000000", ",", "9000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " " + c.text);
        SetDecimalSeparator(c.writer);
        TScene scene = Defaults();
        scene.k0Text = c.text;
        const std::string text = WriteScene(scene);
        // The search includes the tab before and the line feed after, so the whole field has to
        // match and not just its beginning.
        EXPECT_NE(text.find(std::string("\nk0\t") + c.written + "\n"), std::string::npos) << text;
        SetDecimalSeparator(c.reader);
        EXPECT_EQ(ReadScene(text).k0Text, c.read);
    }
}

// A scene as a person might write it: the lines in another order, comments,
// blank lines, a byte-order mark, no line end after "end".
TEST_F(SceneTest, HandWrittenScenesRead) {
    const std::string text =
        "\xEF\xBB\xBFtorvik-scene 1\n"
        "# 二つの陽電子\n"
        "\n"
        "allow-r0\ton\n"
        "particle\tP1\t10\t20\t0\t0\t0\t0\t1E-19\t1E-30\t10\t20\t10\t20\t0\t0\t0\t0\t1E-19\t1E-30\n"
        "dt\t0.01\n"
        "particle\tP2\t30\t40\t0\t0\t0\t0\t1E-19\t1E-30\t30\t40\t30\t40\t0\t0\t0\t0\t1E-19\t1E-30\n"
        "trails\toff\n"
        "k0\t9E9\n"
        "end";
    // The settings stand around the particles here, so they are found by their keyword and not by
    // position, while the particles keep the order of their lines.
    const TScene s = ReadScene(text);
    EXPECT_EQ(s.k0Text, "9E9");
    EXPECT_EQ(s.dtText, "0.01");
    EXPECT_FALSE(s.trails);
    EXPECT_TRUE(s.allowZero);
    ASSERT_EQ(s.particles.size(), 2u);
    EXPECT_EQ(s.particles[1].row[colLabel], "P2");
    EXPECT_TRUE(SameBits(s.particles[1].record.NextY, Extended(40)));
    EXPECT_TRUE(SameBits(s.particles[0].record.Charge, TextToNumber("1E-19")));
    // Two particles and the header row.
    EXPECT_EQ(SceneRowCount(s), 3);
}

// The lines of a valid scene, from which the bad ones below are made.
const std::string Header = "torvik-scene 1\n";
const std::string Settings = "k0\t9000000000000000\ndt\t0.05\ntrails\toff\nallow-r0\toff\n";  // lines 2 … 5
// x is the record's X, which has to be a finite number; cell is the text in the X column, which
// may be anything the format can hold. Keeping them apart lets a case spoil one and leave the
// other valid.
std::string ParticleLine(std::string_view x = "100", std::string_view cell = "100") {
    return "particle\t　粒子1\t" + std::string(cell) + "\t50\t0\t0\t0\t0\t1.6E-19\t9.1E-31\t" + std::string(x) +
           "\t50\t0\t0\t0\t0\t0\t0\t1.6E-19\t9.1E-31\n";
}
const std::string End = "end\n";
std::string Scene(const std::string& particles) { return Header + Settings + particles + End; }

TEST_F(SceneTest, BadScenesAreRefusedWithWhatAndWhere) {
    const std::string oneParticle = Scene(ParticleLine());
    // The base has to be valid, or the cases below could fail for a reason other than their own
    // change.
    ASSERT_NO_THROW(ReadScene(oneParticle));
    const std::string padded = [] {  // a valid scene padded with a comment to exactly 1 MiB
        std::string s = Scene(ParticleLine());
        // The 2 stands for the "#" and the line feed, which brings the total to exactly
        // SceneMaxBytes. The comment follows "end", where comments are still allowed.
        s += "#" + std::string(SceneMaxBytes - s.size() - 2, 'a') + "\n";
        return s;
    }();
    ASSERT_EQ(padded.size(), SceneMaxBytes);
    ASSERT_NO_THROW(ReadScene(padded));

    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const std::string at6 = "シーンの 6 行目: ";
    const Case cases[] = {
        {"wrong first line", "torvik-scene\n" + Settings + End,
         "シーンの 1 行目: 'torvik-scene' は torvik のシーンではありません (1 行目は 'torvik-scene 1' です)"},
        {"another program's file", "<html>\n",
         "シーンの 1 行目: '<html>' は torvik のシーンではありません (1 行目は 'torvik-scene 1' です)"},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0", 10),
         "シーンの 1 行目: '\xEF\xBF\xBDPNG' は torvik のシーンではありません (1 行目は 'torvik-scene 1' です)"},
        {"a text over the limit in bytes", Header + "k0\t" + Repeat("\\\\", 4 * SceneMaxTextChars) + "\n",
         "シーンの 2 行目: 文字列が 2048 文字を超えています (8192 文字)"},
        {"a number over the limit in bytes", Header + "k0\t" + std::string(4 * SceneMaxTextChars + 1, '9') + "\n",
         "シーンの 2 行目: 文字列が 2048 文字を超えています (8193 文字)"},
        {"version zero", "torvik-scene 0\n" + Settings + End,
         "シーンの 1 行目: 'torvik-scene 0' は torvik のシーンではありません (1 行目は 'torvik-scene 1' です)"},
        {"empty", "", "シーンの 1 行目: '' は torvik のシーンではありません (1 行目は 'torvik-scene 1' です)"},
        {"newer version", "torvik-scene 2\n" + Settings + "future\tline\n" + End,
         "このシーンは新しい形式 (版 2) で書かれています。この torvik が読めるのは版 1 までです"},
        {"ninth particle", Scene(Repeat(ParticleLine(), 9)), "シーンの 14 行目: 粒子は 8 個までです"},
        {"record value not a number", Scene(ParticleLine("abc")), at6 + "'abc' は数値ではありません"},
        {"record value with a comma", Scene(ParticleLine("1,5")), at6 + "'1,5' は数値ではありません"},
        {"record value empty", Scene(ParticleLine("")), at6 + "'' は数値ではありません"},
        {"record value INF", Scene(ParticleLine("INF")), at6 + "'INF' は数値ではありません"},
        {"infinity", Scene(ParticleLine("x7fff:8000000000000000")), at6 + "'x7fff:8000000000000000' は無限大です"},
        {"minus infinity", Scene(ParticleLine("-x7fff:8000000000000000")),
         at6 + "'-x7fff:8000000000000000' は無限大です"},
        {"NaN", Scene(ParticleLine("x7fff:c000000000000000")), at6 + "'x7fff:c000000000000000' は非数 (NaN) です"},
        {"unnormal", Scene(ParticleLine("x3fff:4000000000000000")), at6 + "'x3fff:4000000000000000' は数値ではありません"},
        {"short exact form", Scene(ParticleLine("x3fff:800000000000000")), at6 + "'x3fff:800000000000000' は数値ではありません"},
        {"beyond the range", Scene(ParticleLine("1.2E4932")), at6 + "'1.2E4932' は拡張精度の範囲を超えています"},
        {"beyond the exponent field", Scene(ParticleLine("x8000:8000000000000000")),
         at6 + "'x8000:8000000000000000' は拡張精度の範囲を超えています"},
        {"text over the limit", Scene(ParticleLine("100", std::string(SceneMaxTextChars + 1, '7'))),
         at6 + "文字列が 2048 文字を超えています (2049 文字)"},
        {"k0 over the limit", Header + "k0\t" + Repeat("あ", SceneMaxTextChars + 1) + "\n",
         "シーンの 2 行目: 文字列が 2048 文字を超えています (2049 文字)"},
        {"1 MiB + 1", padded + "\n", "シーンが大きすぎます (1048577 バイト、1048576 バイトまで)"},
        {"1 MiB + 1 of nothing", std::string(SceneMaxBytes + 1, '\0'),
         "シーンが大きすぎます (1048577 バイト、1048576 バイトまで)"},
        {"bell", Scene(ParticleLine("100", "1\x07")), at6 + "制御文字 U+0007 があります (文字列の中では \\x07 と書きます)"},
        {"NUL", Header + std::string("k0\t\0\n", 4), "シーンの 2 行目: 制御文字 U+0000 があります (文字列の中では \\x00 と書きます)"},
        {"lone CR", Header + "k0\ta\rb\n", "シーンの 2 行目: 制御文字 U+000D があります (文字列の中では \\x0D と書きます)"},
        {"CR at the very end", Scene(ParticleLine()) + "\r", "シーンの 8 行目: 制御文字 U+000D があります (文字列の中では \\x0D と書きます)"},
        {"C1 control", Scene(ParticleLine("100", "\xC2\x85")), at6 + "制御文字 U+0085 があります (文字列の中では \\x85 と書きます)"},
        {"DEL", Header + "dt\t\x7F\n", "シーンの 2 行目: 制御文字 U+007F があります (文字列の中では \\x7F と書きます)"},
        {"invalid UTF-8", Scene(ParticleLine("100", "\xFF")), at6 + "UTF-8 として正しくないバイト 0xFF があります"},
        {"overlong UTF-8", Header + "k0\t\xC0\xAF\n", "シーンの 2 行目: UTF-8 として正しくないバイト 0xC0 があります"},
        {"surrogate in UTF-8", Header + "k0\t\xED\xA0\x80\n", "シーンの 2 行目: UTF-8 として正しくないバイト 0xED があります"},
        {"beyond U+10FFFF", Header + "k0\t\xF4\x90\x80\x80\n", "シーンの 2 行目: UTF-8 として正しくないバイト 0xF4 があります"},
        {"cut off after a line", Header + Settings + ParticleLine(), "シーンが途中で切れています (最後の行 'end' がありません)"},
        {"cut off in a line", Header + Settings + ParticleLine().substr(0, 40),
         "シーンの 6 行目: 'particle' の行には値が 19 個要ります (8 個あります)"},
        {"cut off in a character", Header + "k0\t" + std::string("あ").substr(0, 2),
         "シーンの 2 行目: UTF-8 として正しくないバイト 0xE3 があります"},
        {"cut off in the first line", "torvik-sce", "シーンの 1 行目: 'torvik-sce' は torvik のシーンではありません (1 行目は 'torvik-scene 1' です)"},
        {"unknown escape", Scene(ParticleLine("100", "a\\qb")), at6 + "'\\q' は使えないエスケープです"},
        {"short \\x escape", Scene(ParticleLine("100", "\\x4")), at6 + "'\\x4' は使えないエスケープです"},
        {"\\x and a wide character", Scene(ParticleLine("100", "\\xあい")), at6 + "'\\xあい' は使えないエスケープです"},
        {"backslash at the end", Header + "k0\tabc\\\n", "シーンの 2 行目: '\\' は使えないエスケープです"},
        {"unknown line", Header + "k1\t5\n", "シーンの 2 行目: 'k1' は分からない行です"},
        {"spaces for tabs", Header + "k0 9E9\n", "シーンの 2 行目: 'k0 9E9' は分からない行です"},
        {"repeated line", Header + Settings + "dt\t1\n" + End, "シーンの 6 行目: 'dt' の行が二度あります"},
        {"missing line", Header + "k0\t1\ndt\t1\ntrails\ton\n" + End, "シーンに 'allow-r0' の行がありません"},
        {"too many fields", Header + "k0\t1\t2\n", "シーンの 2 行目: 'k0' の行には値が 1 個要ります (2 個あります)"},
        {"too few particle fields", Scene("particle\n"), at6 + "'particle' の行には値が 19 個要ります (0 個あります)"},
        {"end with a value", Header + Settings + "end\tnow\n", at6 + "'end' の行には値が 0 個要ります (1 個あります)"},
        {"not on or off", Header + "trails\tyes\n", "シーンの 2 行目: 'yes' は on か off ではありません"},
        {"a line after end", Scene("") + "\n# note\n" + ParticleLine(), "シーンの 9 行目: 'end' の後に行があります"},
        {"long value quoted short", Scene(ParticleLine(std::string(100, 'z'))),
         at6 + "'" + std::string(40, 'z') + "…' は数値ではありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole message is checked, so rewording one in the reader means changing it here too.
        EXPECT_TRUE(numcheck::ThrowsError<Exception>([&] { ReadScene(c.text); }, c.message));
    }
}

TEST_F(SceneTest, ReadingTouchesNoParticle) {
    ParticleCount = 1;
    Particles[0].SetPos(3, 4);
    ReadScene(Scene(Repeat(ParticleLine("7"), 8)));
    // Seven good particles come before the bad one, so a reader that filled the table as it went
    // would leave X at 7 instead of the values checked below.
    EXPECT_THROW(ReadScene(Scene(Repeat(ParticleLine("7"), 7) + ParticleLine("abc"))), Exception);
    EXPECT_EQ(ParticleCount, 1);
    EXPECT_TRUE(SameBits(Particles[0].X, Extended(3)));
    EXPECT_TRUE(SameBits(Particles[1].X, Extended(0)));
}

TEST_F(SceneTest, WritingRefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* name;
        std::function<void(TScene&)> change;
        std::string message;
    };
    // Particles are counted from 1 in the messages, so index 1 is reported as 粒子2. The unnormal
    // value has a nonzero exponent field and a clear top bit, which is no valid number though it
    // is neither infinite nor NaN.
    const Case cases[] = {
        {"nine particles",
         [](TScene& s) { s.particles.resize(MaxParticles + 1); },
         "シーンに書けません: 粒子は 8 個までです"},
        {"k0 too long", [](TScene& s) { s.k0Text = std::string(SceneMaxTextChars + 1, '1'); },
         "シーンに書けません: k0 の文字列が 2048 文字を超えています (2049 文字)"},
        {"a cell too long", [](TScene& s) { s.particles[1].row[colVy] = Repeat("é", SceneMaxTextChars + 1); },
         "シーンに書けません: 粒子2 の 速度y の文字列が 2048 文字を超えています (2049 文字)"},
        {"a label not UTF-8", [](TScene& s) { s.particles[0].row[colLabel] = "\xFF"; },
         "シーンに書けません: 粒子1 の 番号 の文字列が UTF-8 ではありません"},
        {"dt not UTF-8", [](TScene& s) { s.dtText = "0.0\xE3\x81"; },
         "シーンに書けません: dt の文字列が UTF-8 ではありません"},
        {"an infinite record value", [](TScene& s) { s.particles[1].record.NextY = numcheck::Infinity; },
         "シーンに書けません: 粒子2 の NextY が有限の数ではありません"},
        {"a NaN record value", [](TScene& s) { s.particles[0].record.Mass = FromFields(true, 0x7FFF, kTop | 1); },
         "シーンに書けません: 粒子1 の Mass が有限の数ではありません"},
        {"an unnormal record value", [](TScene& s) { s.particles[0].record.Ax = FromFields(false, 100, 1); },
         "シーンに書けません: 粒子1 の Ax が有限の数ではありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScene scene = Defaults();
        // Two valid particles, so that a message naming the wrong one would show.
        scene.particles = {Placed(0, 1, 2, false), Placed(1, 3, 4, true)};
        c.change(scene);
        EXPECT_TRUE(numcheck::ThrowsError<Exception>([&] { WriteScene(scene); }, c.message));
        // CheckScene has to refuse with the same words as WriteScene, without producing a text.
        EXPECT_TRUE(numcheck::ThrowsError<Exception>([&] { CheckScene(scene); }, c.message));
    }
}

// The largest scene the limits allow: every text at the limit, each character
// four bytes in the file. It is still written within the size a reader takes.
TEST_F(SceneTest, TheLargestSceneFitsTheSizeLimit) {
    // The first piece becomes a four-byte escape, the second is four bytes of UTF-8 as it stands.
    for (const char* piece : {"\x01", "😀"}) {
        TScene scene = Defaults();
        scene.k0Text = scene.dtText = Repeat(piece, SceneMaxTextChars);
        for (int i = 0; i < MaxParticles; ++i) {
            TSceneParticle p;
            // Written as "-x0000:" and 16 hex digits, 23 characters in all.
            p.record.X = -FromFields(false, 0, kTop - 1);  // the exact form: the longest value
            p.row.fill(scene.k0Text);
            scene.particles.push_back(p);
        }
        const std::string text = WriteScene(scene);
        EXPECT_LT(text.size(), SceneMaxBytes);
        // The 74 texts are k0, dt and nine cells for each of eight particles: 74 * 4 * 2048 =
        // 606208 bytes, well below the 1048576 allowed.
        EXPECT_GT(text.size(), 74 * 4 * SceneMaxTextChars);
        EXPECT_TRUE(SameScene(ReadScene(text), scene));
    }
}

TEST_F(SceneTest, CaptureTakesTheTableAndTheRows) {
    FakeSheet sheet;
    for (int i = 0; i < 3; ++i) {
        Particles[i].SetPos(10 * i, 5 * i);
        Particles[i].Vx = i;
        ShowRow(Particles[i], i, sheet);
    }
    ParticleCount = 3;
    Particles[3].SetPos(99, 99);  // a free slot: not in the scene
    // Changed after ShowRow, so sheet and record now disagree: the scene has to take the texts
    // from the sheet and the numbers from the table.
    sheet.SetCells(colVx, ParticleRow(1), "typed");
    sheet.SetCells(colX, ParticleRow(2), "");
    const TScene s = CaptureScene("k", "d", true, false, sheet);
    EXPECT_EQ(s.k0Text, "k");
    EXPECT_EQ(s.dtText, "d");
    EXPECT_TRUE(s.trails);
    EXPECT_FALSE(s.allowZero);
    ASSERT_EQ(s.particles.size(), 3u);
    // Three particles and the header row.
    EXPECT_EQ(SceneRowCount(s), 4);
    for (int i = 0; i < 3; ++i) {
        const auto got = Values(s.particles[i].record), expected = Values(Particles[i]);
        for (int k = 0; k < 10; ++k) EXPECT_TRUE(SameBits(got[k], expected[k])) << i << ' ' << RecordNames[k];
    }
    EXPECT_EQ(s.particles[0].row[colLabel], "　粒子1");
    EXPECT_EQ(s.particles[2].row[colY], "10");
    EXPECT_EQ(s.particles[1].row[colVx], "typed");
    EXPECT_EQ(s.particles[2].row[colX], "");
    // The number of particles comes from ParticleCount and not from the sheet: an empty sheet
    // still gives three, and below a filled one gives none once the count is 0.
    EXPECT_EQ(CaptureScene("", "", false, false, FakeSheet()).particles.size(), 3u);
    ParticleCount = 0;
    EXPECT_TRUE(CaptureScene("", "", false, false, sheet).particles.empty());
}

}  // namespace
