/*
 * Checks a store of named values in named sections, which plug-ins use through typed BSTR calls
 * and the host through its own accessors, with JSON as the form it is loaded from and saved to.
 * Most tests write or load through one side and look at the result from the other, either by typed
 * reads or by comparing the dumped JSON text, where the order of keys counts too. The fixture
 * supplies a small document with one value for each edge of the typed reads. The last group
 * brackets writes between BeginRewrite and EndRewrite, which drops the keys not written in between
 * from the sections that were written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/DataFile.h"

using nlohmann::json;
using skylance::DataFile;
using skylance::MakeCom;

namespace {

// Google Test builds a new fixture for each test, so what one test writes or clears does not reach
// the next.
class DataFileTest : public ::testing::Test {
 protected:
  DataFileTest() {
    // The members declared at the end of the class are already built when this body runs. The
    // numbers sit on both sides of the 32-bit limits: 2147483647 still fits and 2147483648 does
    // not.
    EXPECT_TRUE(data->SetJson(json::parse(R"({
      "S": {"int": 42, "neg": -2147483648, "max": 2147483647, "big": 2147483648, "small": -2147483649,
            "float": 2.5, "intAsFloat": 7.0, "text": "Салют", "bool": true, "null": null, "empty": ""},
      "Other": {}
    })")));
  }
  // The temporary WideString lives until the end of the full expression, so its BSTR stays valid
  // for the whole call.
  int32_t ReadInt(const char* key, int32_t def) { return data->ReadInteger(S.Bstr(), WideString(key).Bstr(), def); }
  long double ReadFloat(const char* key, long double def) {
    return data->ReadFloat(S.Bstr(), WideString(key).Bstr(), def);
  }
  QString ReadString(const char* key, const char* def) {
    // The caller owns the BSTR that ReadString returns; TakeBstr takes it over and gives its text.
    return TakeBstr(data->ReadString(S.Bstr(), WideString(key).Bstr(), WideString(def).Bstr()));
  }

  ComPtr<DataFile> data = MakeCom<DataFile>();
  WideString S{"S"};
};

TEST_F(DataFileTest, TypedReadsTakeOnlyTheirOwnTypeElseTheDefault) {
  struct Case {
    const char* key;
    int32_t integer;        // ReadInteger with default -1
    long double real;       // ReadFloat with default -1
    const char* text;       // ReadString with default "d"
  };
  // Conversion goes one way: an integer can be read as a float, but 7.0 is not read as an integer
  // although its value is whole. An integer outside 32 bits, such as 2147483648, gives the integer
  // default and still reads as a float. An empty text that is present is returned as it is, not
  // replaced by the default "d".
  const Case cases[] = {
      {"int", 42, 42, "d"},
      {"neg", std::numeric_limits<int32_t>::min(), -2147483648.0L, "d"},
      {"max", std::numeric_limits<int32_t>::max(), 2147483647.0L, "d"},
      {"big", -1, 2147483648.0L, "d"},
      {"small", -1, -2147483649.0L, "d"},
      {"float", -1, 2.5L, "d"},
      {"intAsFloat", -1, 7.0L, "d"},
      {"text", -1, -1, "Салют"},
      {"bool", -1, -1, "d"},
      {"null", -1, -1, "d"},
      {"empty", -1, -1, ""},
      {"absent", -1, -1, "d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadInt(c.key, -1), c.integer) << c.key;
    EXPECT_EQ(ReadFloat(c.key, -1), c.real) << c.key;
    EXPECT_EQ(ReadString(c.key, "d"), QString::fromUtf8(c.text)) << c.key;
  }
  // An absent section and a section that is not an object read as empty.
  EXPECT_EQ(data->ReadInteger(WideString("Nope").Bstr(), WideString("int").Bstr(), 5), 5);
  EXPECT_EQ(data->ReadInteger(WideString("Other").Bstr(), WideString("int").Bstr(), 6), 6);
  // A null default string gives the empty text.
  EXPECT_EQ(TakeBstr(data->ReadString(S.Bstr(), WideString("absent").Bstr(), nullptr)), QString());
}

TEST_F(DataFileTest, WritesReplaceValuesOfAnyType) {
  // The key held a text before; the write changes its type along with its value.
  data->WriteInteger(S.Bstr(), WideString("text").Bstr(), 5);
  EXPECT_EQ(ReadInt("text", 0), 5);
  data->WriteString(S.Bstr(), WideString("int").Bstr(), WideString("сорок два").Bstr());
  EXPECT_EQ(ReadString("int", ""), QStringLiteral("сорок два"));
  // The former 42 must be gone: the value is a text now, so the integer read falls back to its
  // default.
  EXPECT_EQ(ReadInt("int", -3), -3);
  // Neither the section nor the key exists yet, so the write has to create both. The long double
  // 0.1L is rounded to the nearest double, which is the literal 0.1 expected below.
  data->WriteFloat(WideString("Новая").Bstr(), WideString("Ключ").Bstr(), 0.1L);
  EXPECT_EQ(data->Json()["Новая"]["Ключ"].get<double>(), 0.1);
}

// JSON has no notation for infinity or NaN, so such values are kept as marker texts, and a float
// read turns them back into numbers.
TEST_F(DataFileTest, NonFiniteFloatsStayReadable) {
  // Where long double is wider than double, 1e4000L is finite here and becomes infinite when it is
  // narrowed for storage, so it must end up with the same marker as a real infinity.
  const long double values[] = {std::numeric_limits<long double>::infinity(),
                                -std::numeric_limits<long double>::infinity(), 1e4000L /* beyond double */};
  for (long double v : values) {
    data->WriteFloat(S.Bstr(), WideString("x").Bstr(), v);
    const std::string text = data->Json().dump();  // must not throw or give invalid JSON
    EXPECT_TRUE(json::accept(text));
    EXPECT_EQ(ReadFloat("x", 0), v > 0 ? std::numeric_limits<long double>::infinity()
                                       : -std::numeric_limits<long double>::infinity());
  }
  data->WriteFloat(S.Bstr(), WideString("x").Bstr(), std::numeric_limits<long double>::quiet_NaN());
  // NaN is unequal to itself, so it needs isnan instead of a comparison.
  EXPECT_TRUE(std::isnan(ReadFloat("x", 0)));
  // The markers are floats only: a text read sees the string, an integer read the default.
  EXPECT_EQ(ReadInt("x", 9), 9);
  EXPECT_EQ(ReadString("x", "d"), QStringLiteral("nan"));
  EXPECT_EQ(data->Json()["S"]["x"], "nan");
}

TEST_F(DataFileTest, BrokenUtf16AndEmbeddedZerosDoNotBreakTheFile) {
  // 0xD800 is the first half of a surrogate pair with no second half, which has no valid UTF-8
  // form. The length 3 given below leaves out the closing zero.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  BSTR bad = SysAllocStringLen(lone, 3);
  // The broken text is used as key and as value, since both end up in the file as UTF-8.
  data->WriteString(S.Bstr(), bad, bad);
  const char16_t zero[] = {u'x', 0, u'y'};
  // The explicit length keeps the zero inside the text; code that looked for the end at the first
  // zero would see one character instead of three.
  BSTR withZero = SysAllocStringLen(zero, 3);
  data->WriteString(S.Bstr(), WideString("z").Bstr(), withZero);
  // The JSON library's dump throws on invalid UTF-8 by default, so this line also fails if a
  // broken half reached the document unconverted.
  EXPECT_TRUE(json::accept(data->Json().dump()));
  EXPECT_EQ(TakeBstr(data->ReadString(S.Bstr(), WideString("z").Bstr(), nullptr)).size(), 3);
  // The same broken key must find its value again; had the lookup missed, the null default would
  // give an empty text and the size would be 0.
  const QString back = TakeBstr(data->ReadString(S.Bstr(), bad, nullptr));
  EXPECT_EQ(back.size(), 3);
  SysFreeString(bad);
  SysFreeString(withZero);
}

TEST_F(DataFileTest, ContentOfTheWrongShapeIsRefusedWholly) {
  // The shape is exactly two levels, sections holding plain values. In turn these break it with an
  // array at the top, a section that is a number, a value that is an array and a value that is an
  // object.
  const char* bad[] = {R"([])", R"({"S": 1})", R"({"S": {"k": [1]}})", R"({"S": {"k": {"n": 1}}})"};
  for (const char* text : bad) {
    QString error;
    EXPECT_FALSE(data->SetJson(json::parse(text), &error)) << text;
    EXPECT_FALSE(error.isEmpty());
    // The old content has to survive a refusal: the 42 from the fixture is still there, even after
    // documents that bring a section "S" of their own.
    EXPECT_EQ(ReadInt("int", 0), 42) << "unchanged after " << text;
  }
}

TEST_F(DataFileTest, WhatAPlugInWritesReadsBackExactlyUnderEveryKey) {
  // Enough keys to grow the tables several times; names differing only in case,
  // length or a trailing zero are different keys.
  data->Clear();
  const WideString section("CameraActions");
  // Three kinds of key for each index make 9000 keys in one section.
  constexpr int kCount = 3000;
  for (int i = 0; i < kCount; ++i) {
    // The values run from -1000 upwards and turn positive at index 143 (143 * 7 - 1000 = 1), so
    // both signs are covered.
    data->WriteInteger(section.Bstr(), WideString(QString("ActionTime%1").arg(i)).Bstr(), i * 7 - 1000);
    data->WriteFloat(section.Bstr(), WideString(QString("ActionPX%1").arg(i)).Bstr(), i * 0.1L);
    data->WriteString(section.Bstr(), WideString(QString("ActionCaption%1").arg(i)).Bstr(),
                      WideString(QString("Действие %1").arg(i)).Bstr());
  }
  data->WriteInteger(section.Bstr(), WideString("count").Bstr(), 1);
  data->WriteInteger(section.Bstr(), WideString("Count").Bstr(), 2);
  const char16_t withZero[] = {u'C', u'o', u'u', u'n', u't', 0};
  // Six units are given, five letters and the zero, so this key differs from "Count" by its length
  // alone.
  BSTR zeroKey = SysAllocStringLen(withZero, 6);
  data->WriteInteger(section.Bstr(), zeroKey, 3);
  data->WriteInteger(WideString("cameraActions").Bstr(), WideString("Count").Bstr(), 4);

  for (int i = 0; i < kCount; ++i) {
    ASSERT_EQ(data->ReadInteger(section.Bstr(), WideString(QString("ActionTime%1").arg(i)).Bstr(), 0), i * 7 - 1000);
    // The value is stored as a double, so the expected number goes through double first; i * 0.1L
    // itself may carry more digits than come back.
    ASSERT_EQ(data->ReadFloat(section.Bstr(), WideString(QString("ActionPX%1").arg(i)).Bstr(), -1),
              static_cast<long double>(static_cast<double>(i * 0.1L)));
    ASSERT_EQ(TakeBstr(data->ReadString(section.Bstr(), WideString(QString("ActionCaption%1").arg(i)).Bstr(), nullptr)),
              QString("Действие %1").arg(i));
  }
  EXPECT_EQ(data->ReadInteger(section.Bstr(), WideString("count").Bstr(), 0), 1);
  EXPECT_EQ(data->ReadInteger(section.Bstr(), WideString("Count").Bstr(), 0), 2);
  EXPECT_EQ(data->ReadInteger(section.Bstr(), zeroKey, 0), 3);
  EXPECT_EQ(data->ReadInteger(WideString("cameraActions").Bstr(), WideString("Count").Bstr(), 0), 4);
  // This spelling was not written, so finding any of the other three values here would mean that
  // letter case is ignored.
  EXPECT_EQ(data->ReadInteger(section.Bstr(), WideString("COUNT").Bstr(), -1), -1);
  SysFreeString(zeroKey);

  // The host's own accessors see the same keys.
  EXPECT_EQ(data->Integer("CameraActions", "Count", 0), 2);
  EXPECT_EQ(data->String("CameraActions", "ActionCaption5", "d"), QStringLiteral("Действие 5"));
  EXPECT_TRUE(data->Contains("CameraActions", "ActionPX0"));
  // A mere beginning of existing keys such as "ActionPX0" is not a key.
  EXPECT_FALSE(data->Contains("CameraActions", "ActionPX"));
  // A host write must replace the number that the plug-in side wrote under this key, so the typed
  // read after it no longer finds an integer.
  data->SetString("CameraActions", "Count", "две");
  EXPECT_EQ(data->ReadInteger(section.Bstr(), WideString("Count").Bstr(), -1), -1);
  EXPECT_EQ(TakeBstr(data->ReadString(section.Bstr(), WideString("Count").Bstr(), nullptr)), QStringLiteral("две"));
}

TEST_F(DataFileTest, TextsComeBackUnitForUnitAndTheEmptyTextIsNull) {
  const char16_t units[] = {u'a', 0xDC00, 0, 0xD83D, 0xDE80, 0xD800};  // lone low, zero, a pair, lone high
  BSTR text = SysAllocStringLen(units, 6);
  data->WriteString(S.Bstr(), WideString("t").Bstr(), text);
  // Kept as a raw BSTR, so that the units can be compared directly without a conversion that might
  // hide a change.
  BSTR back = data->ReadString(S.Bstr(), WideString("t").Bstr(), nullptr);
  ASSERT_EQ(SysStringLen(back), 6u);
  // Compares all 12 bytes, the inner zero included, so the lone halves must be kept in memory as
  // they were written.
  EXPECT_EQ(std::memcmp(back, units, sizeof units), 0);
  SysFreeString(back);
  SysFreeString(text);
  // In the file the lone halves become U+FFFD; the pair stays one character.
  EXPECT_EQ(data->Json()["S"]["t"].get<std::string>(), std::string("a\xEF\xBF\xBD") + '\0' + "\xF0\x9F\x9A\x80\xEF\xBF\xBD");

  data->WriteString(S.Bstr(), WideString("e").Bstr(), nullptr);
  // Null here is the empty text, not a miss: the key exists, so the default "d" must not be used.
  EXPECT_EQ(data->ReadString(S.Bstr(), WideString("e").Bstr(), WideString("d").Bstr()), nullptr);
  EXPECT_EQ(data->Json()["S"]["e"], "");
}

TEST_F(DataFileTest, ContentFromAFileGoesBackUnchangedWithWhatNoReadTakes) {
  // The names are in alphabetical order because the plain json type used below sorts its keys when
  // parsing; in another order the text could not come back the same.
  const std::string text =
      R"({"A":{"k":1},"B":{"big":18446744073709551615,"bool":false,"float":7.0,"inf":"inf","low":-9223372036854775808,)"
      R"("null":null,"text":"Салют","top":9223372036854775807},"Z":{}})";
  ASSERT_TRUE(data->SetJson(json::parse(text)));
  // The 64-bit numbers must come out digit for digit, so they cannot be kept as doubles:
  // 18446744073709551615 would turn into 18446744073709551616.
  EXPECT_EQ(data->Json().dump(), text);
  const WideString B("B");
  struct Case {
    const char* key;
    int32_t integer;
    long double real;
  };
  const Case cases[] = {
      {"big", -1, 18446744073709551615.0L}, {"bool", -1, -1}, {"null", -1, -1},
      {"low", -1, -9223372036854775808.0L}, {"top", -1, 9223372036854775807.0L},
      {"inf", -1, std::numeric_limits<long double>::infinity()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data->ReadInteger(B.Bstr(), WideString(c.key).Bstr(), -1), c.integer) << c.key;
    // A float read does round to double, unlike the dump above, so the expected value is rounded
    // the same way.
    EXPECT_EQ(data->ReadFloat(B.Bstr(), WideString(c.key).Bstr(), -1), static_cast<long double>(double(c.real))) << c.key;
    // The marker is an ordinary text to a text read, while the other keys in this table give the
    // default. Wrapping the name in std::string compares the letters instead of the pointers.
    EXPECT_EQ(TakeBstr(data->ReadString(B.Bstr(), WideString(c.key).Bstr(), WideString("d").Bstr())),
              c.key == std::string("inf") ? QStringLiteral("inf") : QStringLiteral("d"))
        << c.key;
  }
  // An empty section is kept too.
  EXPECT_TRUE(data->Json().contains("Z"));
}

TEST_F(DataFileTest, SectionsAndKeysKeepTheOrderInWhichTheyWereWritten) {
  // Removes the fixture's sections, which would otherwise come first in the dump.
  data->Clear();
  const char* sections[] = {"b", "Я", "B", "a"};
  // Neither sorting by text nor by number gives this order, and K1 and k1 are two keys, so a
  // sorted or case-blind store cannot produce the expected row.
  const char* keys[] = {"k10", "k9", "K1", "ж", "k1"};
  for (const char* s : sections)
    for (const char* k : keys) data->WriteInteger(WideString(s).Bstr(), WideString(k).Bstr(), 1);
  const std::string row = R"({"k10":1,"k9":1,"K1":1,"ж":1,"k1":1})";
  EXPECT_EQ(data->Json().dump(), R"({"b":)" + row + R"(,"Я":)" + row + R"(,"B":)" + row + R"(,"a":)" + row + "}");
}

// A file's order is kept: keys written again stay where they were, new ones
// come after them, and an empty section keeps its place.
TEST_F(DataFileTest, ContentKeepsTheOrderInWhichItWasRead) {
  const std::string text =
      R"({"Z":{"Count":2,"ActionPX0":1.5,"ActionCaption0":"a","B":true},"E":{},"A":{"x":"y","Count":1}})";
  // Parsed as ordered_json, since the plain json type would sort the names before the store ever
  // saw them.
  ASSERT_TRUE(data->SetJson(nlohmann::ordered_json::parse(text)));
  EXPECT_EQ(data->Json().dump(), text);
  const WideString Z("Z");
  // Writes go to old and new keys in turn: Count and ActionPX0 keep their places, New goes behind
  // B, and x stays first in its section although it changes from text to number.
  data->WriteInteger(Z.Bstr(), WideString("Count").Bstr(), 3);
  data->WriteString(Z.Bstr(), WideString("New").Bstr(), WideString("n").Bstr());
  data->WriteFloat(Z.Bstr(), WideString("ActionPX0").Bstr(), 2.5L);
  data->WriteInteger(WideString("A").Bstr(), WideString("x").Bstr(), 7);
  EXPECT_EQ(data->Json().dump(),
            R"({"Z":{"Count":3,"ActionPX0":2.5,"ActionCaption0":"a","B":true,"New":"n"},"E":{},"A":{"x":7,"Count":1}})");
}

// A value a 32-bit float holds is written as the shortest text that reads back
// to that float; any other double as the shortest text of the double.
TEST_F(DataFileTest, FloatsAreWrittenAsTheShortestTextOfTheirOwnWidth) {
  // As a double, 0.1f is 0.10000000149011612, but "0.1" is enough to find the same float again.
  // The largest float is written as 3.4028235e+38, slightly above its true value, and still rounds
  // back to it.
  const struct {
    long double value;
    const char* text;
  } cases[] = {
      {double(-9.04f), "-9.04"},
      {double(0.1f), "0.1"},
      {double(25.0f), "25.0"},
      {double(-90.0f), "-90.0"},
      {double(12.345678f), "12.345678"},
      {double(123456.7f), "123456.7"},
      {double(1e-7f), "1e-07"},
      {double(std::numeric_limits<float>::max()), "3.4028235e+38"},
      {double(std::numeric_limits<float>::denorm_min()), "1e-45"},
      {-0.0L, "-0.0"},
      {0.1L, "0.1"},                       // a double of its own: the double's text
      {16777217.0L, "16777217.0"},         // beyond the float's digits
      {1e300L, "1e+300"},                  // beyond the float's range
  };
  for (const auto& c : cases) {
    data->WriteFloat(S.Bstr(), WideString("f").Bstr(), c.value);
    EXPECT_EQ(data->Json()["S"]["f"].dump(), c.text) << double(c.value);
    // The value in memory stays the one written.
    EXPECT_EQ(ReadFloat("f", 0), static_cast<long double>(double(c.value)));
  }
}

// Through the file's text and back, every float comes back to the bit: the
// short text, read as a double and rounded to 32 bits, is the same float.
TEST_F(DataFileTest, EveryFloatReadsBackFromItsShortTextToTheBit) {
  // The fixed seed makes each run test the same floats, so a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_int_distribution<uint32_t> bits;
  data->Clear();
  const WideString section("F");
  std::vector<float> written;
  while (written.size() < 20000) {
    // Random bits instead of random numbers reach tiny, huge and denormal floats alike, which a
    // uniform range of values would hardly touch.
    const uint32_t b = bits(random);
    float f;
    std::memcpy(&f, &b, sizeof f);
    // Infinities and NaNs are stored as marker texts and have no short number text, so they are
    // left out and another pattern is drawn.
    if (!std::isfinite(f)) continue;
    // The key is the index that the float is about to get in the vector, so it must be taken
    // before push_back.
    data->WriteFloat(section.Bstr(), WideString(QString::number(written.size())).Bstr(), f);
    written.push_back(f);
  }
  const std::string text = data->Json().dump();
  auto back = MakeCom<DataFile>();
  ASSERT_TRUE(back->SetJson(nlohmann::ordered_json::parse(text)));
  for (size_t i = 0; i < written.size(); ++i) {
    // The text is read as a double, which can differ from the float written; the cast rounds it
    // back to 32 bits.
    const float f = static_cast<float>(back->ReadFloat(section.Bstr(), WideString(QString::number(i)).Bstr(), 0));
    // Compares bits, because == would take -0.0 and 0.0 for the same value.
    ASSERT_EQ(std::memcmp(&f, &written[i], sizeof f), 0) << written[i];
  }
  // And the file a second time is the same.
  EXPECT_EQ(back->Json().dump(), text);
}

}  // namespace

namespace {

// A rewrite (the saving event): a section written in it holds only what was
// written, in the file's order with new keys last; any other section, with
// whatever a typed read cannot take, comes through as it was.
TEST(DataFileRewriteTest, ASectionWrittenHoldsWhatWasWrittenAndTheOthersStay) {
  // Scenario is the section that gets rewritten. Absent holds values that an integer read cannot
  // take, a 64-bit number and a flag among them, and Empty has no keys that could keep it alive.
  const std::string text =
      R"({"Scenario":{"Count":6,"ActionTime4":4000,"ActionCaption4":"gone","ActionTime5":5000,"Keep":"k"},)"
      R"("Absent":{"big":18446744073709551615,"flag":true,"x":1.5,"t":"Салют"},"Empty":{}})";
  struct Write {
    const char* section;
    const char* key;
    int32_t value;
  };
  struct Case {
    const char* what;
    std::vector<Write> writes;
    std::string after;
  };
  const std::string absent = R"("Absent":{"big":18446744073709551615,"flag":true,"x":1.5,"t":"Салют"})";
  // In the case with three writes, New is written first and still ends up last, while ActionTime5
  // and Count return to the places they had in the file. The last case cuts the closing brace off
  // the text to append a section, since a different letter case must leave Scenario whole.
  const Case cases[] = {
      {"nothing written: nothing changes", {}, text},
      {"fewer keys than before",
       {{"Scenario", "Count", 4}, {"Scenario", "Keep", 1}},
       R"({"Scenario":{"Count":4,"Keep":1},)" + absent + R"(,"Empty":{}})"},
      {"a new key comes last, the old ones keep their order",
       {{"Scenario", "New", 9}, {"Scenario", "ActionTime5", 5}, {"Scenario", "Count", 1}},
       R"({"Scenario":{"Count":1,"ActionTime5":5,"New":9},)" + absent + R"(,"Empty":{}})"},
      {"a new section comes last",
       {{"Scenario", "Count", 0}, {"Fresh", "a", 1}},
       R"({"Scenario":{"Count":0},)" + absent + R"(,"Empty":{},"Fresh":{"a":1}})"},
      {"a written section in another letter case is another section",
       {{"scenario", "Count", 0}},
       text.substr(0, text.size() - 1) + R"(,"scenario":{"Count":0}})"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so that no case starts from the outcome of another.
    auto data = MakeCom<DataFile>();
    ASSERT_TRUE(data->SetJson(nlohmann::ordered_json::parse(text)));
    data->BeginRewrite();
    for (const Write& w : c.writes) data->WriteInteger(WideString(w.section).Bstr(), WideString(w.key).Bstr(), w.value);
    // Keys that were not written are dropped here, so a rewrite that is begun must also be ended
    // before the content is taken for saving.
    data->EndRewrite();
    EXPECT_EQ(data->Json().dump(), c.after) << c.what;
  }
}

TEST(DataFileRewriteTest, OnlyWritesInsideARewriteCountAndEachRewriteStandsAlone) {
  auto data = MakeCom<DataFile>();
  const WideString S("S");
  for (const char* k : {"a", "b", "c"}) data->WriteInteger(S.Bstr(), WideString(k).Bstr(), 1);
  // Reads and writes outside a rewrite drop nothing.
  data->ReadInteger(S.Bstr(), WideString("a").Bstr(), 0);
  EXPECT_EQ(data->Json().dump(), R"({"S":{"a":1,"b":1,"c":1}})");

  data->BeginRewrite();
  data->BeginRewrite();  // one rewrite still
  data->WriteInteger(S.Bstr(), WideString("a").Bstr(), 2);
  data->WriteFloat(S.Bstr(), WideString("b").Bstr(), 2.5L);
  // Until the end of the rewrite the old key c can still be seen, and written keys already show
  // their new values.
  EXPECT_EQ(data->Json().dump(), R"({"S":{"a":2,"b":2.5,"c":1}})") << "nothing goes before the end";
  data->EndRewrite();
  // Three keys were there, a and b were written, so c alone goes.
  EXPECT_EQ(data->Json().dump(), R"({"S":{"a":2,"b":2.5}})");

  // The next rewrite does not count the keys the last one wrote.
  data->BeginRewrite();
  // Writes b and leaves out a, which the previous rewrite did write; a must go now, or the marks
  // from the last rewrite would still be counting.
  data->WriteString(S.Bstr(), WideString("b").Bstr(), WideString("t").Bstr());
  data->EndRewrite();
  EXPECT_EQ(data->Json().dump(), R"({"S":{"b":"t"}})");
  data->EndRewrite();  // no rewrite under way: nothing happens
  EXPECT_EQ(data->Json().dump(), R"({"S":{"b":"t"}})");

  // Host-side writes count like a plug-in's.
  data->WriteInteger(S.Bstr(), WideString("z").Bstr(), 1);
  data->BeginRewrite();
  // The host's write is the only one in this rewrite. It must mark z as written, or z would be
  // dropped together with b.
  data->SetString("S", "z", "host");
  data->EndRewrite();
  EXPECT_EQ(data->Json().dump(), R"({"S":{"z":"host"}})");
  // Removing b moves z from second to first place, so a lookup that still used the old position
  // would miss it.
  EXPECT_EQ(data->String("S", "z", "?"), "host") << "the index finds what is left";
  EXPECT_FALSE(data->Contains("S", "b"));
}

}  // namespace
