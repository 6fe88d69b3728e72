// What the administrator's locks pin when a profile comes in over the current settings.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "devmode/LockedSettings.h"
#include "testing/devmode_builder.h"

namespace {

using qv::devmode::kLockBlackWhite;
using qv::devmode::kLockDuplex;
using qv::devmode::kLockJobTab;
using qv::devmode::kLockLeanTone;
using qv::devmode::kLockNup;

using Change = std::function<void(MAIN_PRIVATE_DATA&)>;

// The three edits run on separate Plain() records, except that expect is applied on top of
// profile. It therefore needs to name only the fields in which the result differs from the
// profile.
struct Case {
  const char* what;
  DWORD locks;
  Change before;   // the settings in force
  Change profile;  // what the profile brings
  Change expect;   // the profile's settings with what the locks put back
};

// The common starting point: one page per sheet and colour mode 3. Cases whose settings in force
// are left as none rely on these values; the N-up lock at 1 keeps this 1 against a profile with 4.
MAIN_PRIVATE_DATA Plain() {
  MAIN_PRIVATE_DATA m{};
  m.pagesPerSheet = 1;
  m.colorMode = 3;
  return m;
}

TEST(LockedSettings, WhatEachLockPutsBack) {
  const Change none = [](MAIN_PRIVATE_DATA&) {};
  // Some locks restore only part of what they cover. The black-and-white lock turns 0x13 into
  // 0x12: the low bits come from the mode in force, and 0x10 stays from the profile. The N-up lock
  // lets the page count rise from 2 to 4 but keeps layout order 5 in place of the profile's 7.
  const Case cases[] = {
      {"the duplex lock keeps duplex and its binding for a profile without duplex", kLockDuplex,
       [](MAIN_PRIVATE_DATA& m) { m.duplexFlags = 0x9, m.duplexBinding = 3; },
       [](MAIN_PRIVATE_DATA& m) { m.duplexFlags = 0, m.duplexBinding = 2, m.bookletFlags = 1; },
       [](MAIN_PRIVATE_DATA& m) { m.duplexFlags = 0x9, m.duplexBinding = 3; }},
      {"the duplex lock keeps simplex and the booklet word with it", kLockDuplex, none,
       [](MAIN_PRIVATE_DATA& m) { m.duplexFlags = 0x9, m.duplexBinding = 2, m.bookletFlags = 1; },
       [](MAIN_PRIVATE_DATA& m) { m.duplexFlags = 0, m.duplexBinding = 0, m.bookletFlags = 0; }},
      {"without locks the profile's settings stand", 0,
       [](MAIN_PRIVATE_DATA& m) { m.duplexFlags = 0x9, m.pagesPerSheet = 2, m.colorMode = 2; },
       [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 4, m.colorMode = 3; },
       [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 4, m.colorMode = 3; }},
      {"the N-up lock at 2 keeps 2 for a profile with 1", kLockNup,
       [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 2, m.layoutOrder = 5, m.scalePercent = 70; },
       [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 1, m.scalePercent = 100; },
       [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 2, m.layoutOrder = 5, m.scalePercent = 70; }},
      {"the N-up lock at 2 takes 4 from a profile with 4", kLockNup,
       [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 2, m.layoutOrder = 5; },
       [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 4, m.layoutOrder = 7; },
       [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 4, m.layoutOrder = 5; }},
      {"the N-up lock at 1 keeps 1 and leaves the scaling to the profile", kLockNup, none,
       [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 4, m.scalePercent = 50; },
       [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 1, m.scalePercent = 50; }},
      {"the black-and-white lock keeps the colour mode bits only", kLockBlackWhite,
       [](MAIN_PRIVATE_DATA& m) { m.colorMode = 2; }, [](MAIN_PRIVATE_DATA& m) { m.colorMode = 0x13; },
       [](MAIN_PRIVATE_DATA& m) { m.colorMode = 0x12; }},
      {"the LeanTone lock keeps the quality bits and the level", kLockLeanTone,
       [](MAIN_PRIVATE_DATA& m) { m.flags = 0x00300000, m.printModeByte = 2; },
       [](MAIN_PRIVATE_DATA& m) { m.flags = MAIN_FLAG_COLLATE, m.printModeByte = 0; },
       [](MAIN_PRIVATE_DATA& m) { m.flags = MAIN_FLAG_COLLATE | 0x00300000, m.printModeByte = 2; }},
      {"the Job tab lock keeps the job name and storage", kLockJobTab,
       [](MAIN_PRIVATE_DATA& m) { std::strcpy(m.customJobName, "Kept"), m.jobStorage = (1u << 20) | 3; },
       [](MAIN_PRIVATE_DATA& m) { std::strcpy(m.customJobName, "New"), m.jobStorage = 0; },
       [](MAIN_PRIVATE_DATA& m) { std::strcpy(m.customJobName, "Kept"), m.jobStorage = (1u << 20) | 3; }},
      {"always: the unlocked mark and the duplex memory as 0 or 1", 0,
       [](MAIN_PRIVATE_DATA& m) { m.unlocked = 1, m.duplexChosen = 7; },
       [](MAIN_PRIVATE_DATA& m) { m.unlocked = 0, m.duplexChosen = 0; },
       [](MAIN_PRIVATE_DATA& m) { m.unlocked = 1, m.duplexChosen = 1; }},
  };
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA before = Plain(), now = Plain(), expected = Plain();
    c.before(before);
    c.profile(now);
    c.profile(expected);
    c.expect(expected);
    // Has to be taken from the settings in force before the profile is merged; the null stands for
    // a devmode without a poster section.
    const qv::devmode::PinnableSettings kept = qv::devmode::KeepPinnable(&before, nullptr);
    qv::devmode::PutBackPinned(&now, nullptr, kept, c.locks);
    // The whole record is compared, so a lock that changes a field its case does not mention fails
    // too.
    EXPECT_EQ(std::memcmp(&now, &expected, sizeof now), 0) << c.what;
  }
}

TEST(LockedSettings, PosterComesBackWhereTheLockKeepsIt) {
  qv::testing::DevModeBuffer buffer = qv::testing::MakeDefaultDevMode();
  // The pointer leads into the buffer, so the writes below change the devmode's own poster section
  // in place.
  auto* poster = qv::privdata::Find(buffer.get(), PRIVATE_DATA_ID_POSTER, 0);
  ASSERT_NE(poster, nullptr);
  // The test watches four bytes at offset 28 of the section; they are copied with memcpy, which
  // needs no alignment.
  auto* tiles = reinterpret_cast<BYTE*>(poster) + 28;
  const DWORD kept = 0x20002, brought = 0x10001;
  std::memcpy(tiles, &kept, 4);
  MAIN_PRIVATE_DATA before = Plain(), now = Plain();
  // Duplex is on both before and after, because the duplex lock restores the poster here on the
  // strength of duplex being on.
  before.duplexFlags = now.duplexFlags = 1;
  // The kept settings must hold a copy of the poster's contents: the same memory is overwritten on
  // the next line, and the old value is still expected back at the end.
  const qv::devmode::PinnableSettings pinned = qv::devmode::KeepPinnable(&before, poster);
  std::memcpy(tiles, &brought, 4);
  qv::devmode::PutBackPinned(&now, poster, pinned, 0);
  DWORD value = 0;
  std::memcpy(&value, tiles, 4);
  EXPECT_EQ(value, brought) << "no lock: the profile's poster";
  // The same kept settings serve a second call, so putting back must not use them up. Only the
  // lock differs from the first call.
  qv::devmode::PutBackPinned(&now, poster, pinned, kLockDuplex);
  std::memcpy(&value, tiles, 4);
  EXPECT_EQ(value, kept) << "duplex lock with duplex on: the poster in force";
}

TEST(LockedSettings, NothingWithoutAWholeKeptSection) {
  MAIN_PRIVATE_DATA now = Plain();
  now.pagesPerSheet = 4;
  qv::devmode::PinnableSettings kept;
  // A hundred bytes are fewer than the main section has. If they were used anyway, the N-up lock
  // would work from zeros and could not be relied on to leave the 4 alone.
  kept.main.assign(100, 0);
  qv::devmode::PutBackPinned(&now, nullptr, kept, kLockNup | kLockDuplex);
  EXPECT_EQ(now.pagesPerSheet, 4);
  // There is nothing to compare here; the call only has to return when there is no main section to
  // write to.
  qv::devmode::PutBackPinned(nullptr, nullptr, qv::devmode::KeepPinnable(&now, nullptr), kLockNup);
}

}  // namespace
