/*
 * Pins the JSON form of a save in both directions. Writing is held to exact text, with fixed key
 * order, no spaces and a closing newline, while reading takes keys in any order and free
 * whitespace. Input that is malformed, incomplete or of the wrong type must throw an error that
 * says where the problem lies.
 */
#include <gtest/gtest.h>

#include "nrbf/json.h"

namespace {

TEST(Json, EscapesOnlyQuoteBackslashAndControlCharacters) {
  // Control characters with a short escape use it and the others become four hex digits. The
  // slash, 0x7f and multi-byte UTF-8 pass through as they are. The explicit length 3 keeps the
  // leading zero byte, which would otherwise end the string.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash/", R"("back\\slash/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f \xC3\xBC \xE6\x80\xAA\xE7\x89\xA9 \xF0\x9F\xA6\x94",
       "\"\x7f \xC3\xBC \xE6\x80\xAA\xE7\x89\xA9 \xF0\x9F\xA6\x94\""},
  };
  for (const auto& [id, json] : cases) {
    nrbf::GameSave save;
    // A default save already holds a player save with empty, non-null lists, which is why the
    // other lists print as [] and not null.
    save.playerSave->mobs->push_back(nrbf::MobSave{id, 1});
    const std::string text = nrbf::ToJson(save);
    const std::string expected =
        R"({"wave":0,"playerSave":{"items":[],"germons":[],"gold":0,"mobs":[{"id":)" + json +
        R"(,"level":1}]}})" + "\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(nrbf::FromJson(text), save) << json;
  }
}

TEST(Json, AcceptsAnyKeyOrderAndWhitespace) {
  // Gold and level sit at the two ends of the 32-bit range, and null stands in for a list, a list
  // element and an id. Each must survive the round trip as null, distinct from empty.
  const auto save = nrbf::FromJson(R"(
    { "playerSave": { "mobs": [ null ], "gold": -2147483648, "germons": null,
                      "items": [ { "sold": true, "equipped": false, "level": 2147483647, "id": null } ] },
      "wave": 3 })");
  EXPECT_EQ(nrbf::ToJson(save),
            R"({"wave":3,"playerSave":{"items":[{"id":null,"level":2147483647,"equipped":false,)"
            R"("sold":true}],"germons":null,"gold":-2147483648,"mobs":[null]}})"
            "\n");
}

TEST(Json, ErrorsNameThePathAndWhatWasExpected) {
  const std::string item = R"({"id":"a","level":1,"equipped":false,"sold":false})";
  auto withItems = [](const std::string& items) {
    return R"({"wave":1,"playerSave":{"items":)" + items + R"(,"germons":[],"gold":0,"mobs":[]}})";
  };
  // Numbers one step past either end of the range must be refused, not wrapped. List positions in
  // paths count from 0, so the bad second item is items[1].
  const std::pair<std::string, std::string> cases[] = {
      {"", "malformed JSON"},
      {R"({"wave":1,)", "malformed JSON"},
      {R"({"wave":1,"playerSave":null} x)", "malformed JSON"},
      {R"({"wave":"\ud800","playerSave":null})", "malformed JSON"},
      {"[]", "the top level: expected an object, found array"},
      {R"({"playerSave":null})", R"(the top level: missing key "wave")"},
      {R"({"wave":1,"playerSave":null,"lvl":2})", R"(the top level: unknown key "lvl")"},
      {R"({"wave":1,"wave":2,"playerSave":null})", R"(repeated key "wave")"},
      {R"({"wave":"7","playerSave":null})", "wave: expected a 32-bit integer, found string"},
      {R"({"wave":1.5,"playerSave":null})", "wave: expected a 32-bit integer, found number"},
      {R"({"wave":2147483648,"playerSave":null})",
       "wave: expected a 32-bit integer, found "
       "2147483648, which is out of range"},
      {R"({"wave":-2147483649,"playerSave":null})", "out of range"},
      {R"({"wave":1,"playerSave":[]})", "playerSave: expected an object, found array"},
      {withItems(R"("x")"), "playerSave.items: expected an array or null, found string"},
      {withItems("[" + item + ",5]"), "playerSave.items[1]: expected an object, found number"},
      {withItems(R"([{"id":5,"level":1,"equipped":false,"sold":false}])"),
       "playerSave.items[0].id: expected a string or null, found number"},
      {withItems(R"([{"id":"a","level":true,"equipped":false,"sold":false}])"),
       "playerSave.items[0].level: expected a 32-bit integer, found boolean"},
      {withItems(R"([{"id":"a","level":1,"equipped":0,"sold":false}])"),
       "playerSave.items[0].equipped: expected true or false, found number"},
      {withItems(R"([{"id":"a","level":1,"equipped":false}])"),
       R"(playerSave.items[0]: missing key "sold")"},
  };
  for (const auto& [text, error] : cases) {
    try {
      nrbf::FromJson(text);
      // Reached only if parsing did not throw.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const nrbf::JsonError& e) {
      // A substring match, so a case may give just part of the message, as "out of range" does.
      EXPECT_NE(std::string(e.what()).find(error), std::string::npos)
          << text << "\n  gave: " << e.what();
    }
  }
}

}  // namespace
