/*
 * Checks a table of locale names and dollar amounts against the exact text PriceText gives,
 * including the side the currency stands on, the decimal mark and the non-breaking space; "C" gets
 * the plain dollar form.
 */
#include <gtest/gtest.h>

#include "platform/stand_in/store.h"

namespace ambrel {
namespace {

TEST(StandInStorePrice, IsWrittenAsTheDevicesLanguageWritesDollars) {
  struct Case {
    const char* locale;
    float dollars;
    const char* text;
  };
  const Case cases[] = {
      {"en_US.UTF-8", 0.99f, "$0.99"},
      {"de_DE.UTF-8", 89.99f, "89,99\u00a0$"},
      {"fr_FR.UTF-8", 4.99f, "4,99\u00a0$US"},
      {"es_ES", 19.99f, "19,99\u00a0US$"},
      {"it_IT.UTF-8", 2.99f, "2,99\u00a0USD"},
      {"pl_PL.UTF-8", 9.99f, "9,99\u00a0USD"},
      {"C", 1.99f, "$1.99"},
      {"", 1.99f, "$1.99"},
  };
  for (const Case& c : cases) EXPECT_EQ(StandInStore::PriceText(c.dollars, c.locale), c.text) << c.locale;
}

}  // namespace
}  // namespace ambrel
