// Which reparse points a file may be written through: those that name
// another place are refused, those that keep the file in place (its content
// looked after by a filter) are written like any file.
#include <gtest/gtest.h>

#include "reparse_tag.h"

TEST(ReparseTag, OnlyTagsThatNameAnotherPlaceAreRefused) {
  // Tags the SDK headers lack are given by their published values.
  const struct {
    const char* what;
    DWORD tag;
    bool keepsFileInPlace;
  } tags[] = {
      {"symbolic link", IO_REPARSE_TAG_SYMLINK, false},
      {"junction or mount point", IO_REPARSE_TAG_MOUNT_POINT, false},
      {"WSL symbolic link", 0xA000001D, false},
      {"global link", IO_REPARSE_TAG_GLOBAL_REPARSE, false},
      {"container link", 0xA0000027, false},
      {"another vendor's name surrogate", 0x20000123, false},
      {"cloud placeholder", IO_REPARSE_TAG_CLOUD, true},
      {"cloud placeholder, first variant", IO_REPARSE_TAG_CLOUD_1, true},
      {"cloud placeholder, last variant", IO_REPARSE_TAG_CLOUD_F, true},
      {"OneDrive", IO_REPARSE_TAG_ONEDRIVE, true},
      {"file placeholder", IO_REPARSE_TAG_FILE_PLACEHOLDER, true},
      {"storage sync", IO_REPARSE_TAG_STORAGE_SYNC, true},
      {"deduplicated", IO_REPARSE_TAG_DEDUP, true},
      {"compressed (WOF)", IO_REPARSE_TAG_WOF, true},
      {"single instance storage", IO_REPARSE_TAG_SIS, true},
      {"hierarchical storage", IO_REPARSE_TAG_HSM, true},
      {"hierarchical storage 2", IO_REPARSE_TAG_HSM2, true},
      {"projected file system", IO_REPARSE_TAG_PROJFS, true},
      {"container isolation", IO_REPARSE_TAG_WCI, true},
      // An app execution alias is no name surrogate: the normal open does
      // not follow it to the program it stands for.
      {"app execution alias", IO_REPARSE_TAG_APPEXECLINK, true},
      {"another vendor's data tag", 0x00000123, true},
  };
  for (const auto& entry : tags) {
    EXPECT_EQ(plat_reparseTagKeepsFileInPlace(entry.tag), entry.keepsFileInPlace) << entry.what;
  }
}
