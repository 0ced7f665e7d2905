// The prompts a first start's settings name for transfers and distributions are there beside the
// programs, as sound a call can carry: 8 kHz mono 16-bit speech of a few seconds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "dialer/foundation/dialer_settings.h"
#include "test_support/temp_folder.h"

namespace dialer {
namespace {

std::uint32_t Le(const std::string& bytes, size_t at, size_t width) {
  std::uint32_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

TEST(DefaultPrompts, EveryPromptTheSettingsNameAtFirstStartIsAWaveACallCanPlay) {
  test_support::TempFolder home;
  foundation::DialerSettings* settings = foundation::GetSettings();
  settings->SetFile(home.File("confserver.xml"));
  foundation::LoadSettings();
  for (const foundation::SettingText* prompt :
       {&settings->greetingpath, &settings->holdonpath, &settings->fgreetingpath,
        &settings->transferqueue, &settings->acdstartpath, &settings->acdholdonpath,
        &settings->acdfailedpath, &settings->acdqueuepath}) {
    const std::string path = prompt->Get();
    SCOPED_TRACE(path);
    const std::string bytes = test_support::ReadFile(path);
    ASSERT_GT(bytes.size(), 44u) << "missing or empty";
    EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(bytes.compare(8, 8, "WAVEfmt "), 0);
    EXPECT_EQ(Le(bytes, 20, 2), 1u);     // PCM
    EXPECT_EQ(Le(bytes, 22, 2), 1u);     // mono
    EXPECT_EQ(Le(bytes, 24, 4), 8000u);  // 8 kHz
    EXPECT_EQ(Le(bytes, 34, 2), 16u);    // 16-bit
    EXPECT_GT(bytes.size(), 44u + 2 * 8000u) << "shorter than a second";
  }
  foundation::DestroySettings();
}

}  // namespace
}  // namespace dialer
