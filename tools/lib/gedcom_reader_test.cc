/*
 * Feeds the reader a five-line text with bare line feeds and expects three records, the name's
 * UTF-8 bytes unchanged and no problems.
 */
#include "tools/lib/gedcom_reader.h"

#include <gtest/gtest.h>

namespace tools {
namespace {

TEST(GedcomReader, ReadsLf) {
  GedcomDocument doc;
  ASSERT_TRUE(
      read_gedcom("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /M\xC3\xBCller/\n0 TRLR\n", &doc)
          .ok());
  ASSERT_EQ(doc.records.size(), 3u);
  EXPECT_EQ(doc.records[1].children[0].value, "Anna /M\xC3\xBCller/");
  EXPECT_TRUE(doc.problems.empty());
}

}  // namespace
}  // namespace tools
