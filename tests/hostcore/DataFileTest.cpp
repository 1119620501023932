#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/DataFile.h"

using nlohmann::json;
using skylance::DataFile;
using skylance::MakeCom;

namespace {

class DataFileTest : public ::testing::Test {
 protected:
  DataFileTest() {
    EXPECT_TRUE(data->SetJson(json::parse(R"({
      "S": {"int": 42, "neg": -2147483648, "max": 2147483647, "big": 2147483648, "small": -2147483649,
            "float": 2.5, "intAsFloat": 7.0, "text": "Салют", "bool": true, "null": null, "empty": ""},
      "Other": {}
    })")));
  }
  int32_t ReadInt(const char* key, int32_t def) { return data->ReadInteger(S.Bstr(), WideString(key).Bstr(), def); }
  long double ReadFloat(const char* key, long double def) {
    return data->ReadFloat(S.Bstr(), WideString(key).Bstr(), def);
  }
  QString ReadString(const char* key, const char* def) {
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
  data->WriteInteger(S.Bstr(), WideString("text").Bstr(), 5);
  EXPECT_EQ(ReadInt("text", 0), 5);
  data->WriteString(S.Bstr(), WideString("int").Bstr(), WideString("сорок два").Bstr());
  EXPECT_EQ(ReadString("int", ""), QStringLiteral("сорок два"));
  EXPECT_EQ(ReadInt("int", -3), -3);
  data->WriteFloat(WideString("Новая").Bstr(), WideString("Ключ").Bstr(), 0.1L);
  EXPECT_EQ(data->Json()["Новая"]["Ключ"].get<double>(), 0.1);
}

TEST_F(DataFileTest, NonFiniteFloatsStayReadable) {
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
  EXPECT_TRUE(std::isnan(ReadFloat("x", 0)));
  // The markers are floats only: a text read sees the string, an integer read the default.
  EXPECT_EQ(ReadInt("x", 9), 9);
}

TEST_F(DataFileTest, BrokenUtf16AndEmbeddedZerosDoNotBreakTheFile) {
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  BSTR bad = SysAllocStringLen(lone, 3);
  data->WriteString(S.Bstr(), bad, bad);
  const char16_t zero[] = {u'x', 0, u'y'};
  BSTR withZero = SysAllocStringLen(zero, 3);
  data->WriteString(S.Bstr(), WideString("z").Bstr(), withZero);
  EXPECT_TRUE(json::accept(data->Json().dump()));
  EXPECT_EQ(TakeBstr(data->ReadString(S.Bstr(), WideString("z").Bstr(), nullptr)).size(), 3);
  const QString back = TakeBstr(data->ReadString(S.Bstr(), bad, nullptr));
  EXPECT_EQ(back.size(), 3);
  SysFreeString(bad);
  SysFreeString(withZero);
}

TEST_F(DataFileTest, ContentOfTheWrongShapeIsRefusedWholly) {
  const char* bad[] = {R"([])", R"({"S": 1})", R"({"S": {"k": [1]}})", R"({"S": {"k": {"n": 1}}})"};
  for (const char* text : bad) {
    QString error;
    EXPECT_FALSE(data->SetJson(json::parse(text), &error)) << text;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadInt("int", 0), 42) << "unchanged after " << text;
  }
}

}  // namespace
