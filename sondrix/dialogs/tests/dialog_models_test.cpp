// The decisions of the editor's dialogs without a display: the sweep, the spectrum export, the
// file search over a real folder tree, the export formats against the installed libsndfile, the
// library checks and the MP3 encoder settings.
#include "sondrix/DialogValues.h"
#include "sondrix/ExportFormats.h"
#include "sondrix/FileSearch.h"
#include "sondrix/LibraryCheck.h"
#include "sondrix/LocalFileSystems.h"
#include "sondrix/MP3EncoderSettings.h"
#include "sondrix/RecursiveFileFind.h"
#include "sondrix/FrequencyTableExport.h"
#include "sondrix/WaveGenModel.h"
#include "sondrix/engine/WaveEdit.h"

#include "ui/profile.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <set>
#include "test_support/temp_folder.h"

namespace sondrix {

using namespace engine;
namespace {

namespace fs = std::filesystem;

// path is built from folder, and members are initialised in the order they are declared, so folder
// has to stay first.
struct TempDir {
  test_support::TempFolder folder{"sondrix-dlg"};
  fs::path path{folder.Path()};
};

// The stream is a temporary that is closed at the end of its own statement, so the byte is written
// before the mode is set. Setting the mode afterwards replaces whatever the umask left, which
// gives the tests the exact bits they ask for. An existing file is overwritten.
void Touch(const fs::path& path, unsigned mode = 0644) {
  std::ofstream(path) << "x";
  fs::permissions(path, static_cast<fs::perms>(mode));
}

// The expected figures follow from a range of 20 to 20000 Hz. The carrier sits at the geometric
// mean, sqrt(20 * 20000) = 632.46 Hz. The range spans log2(1000) = 9.966 octaves, so the depth is
// half of that times 100, or 498.29. The rising ramp at 1/10 Hz completes one period in the 10
// seconds and so crosses the range once.
TEST(SweepDialog, TwentyToTwentyThousandOverTenSecondsSweepsTheCarrierExponentially) {
  WAVEGEN_PARMS parms = GetDefaultWaveGenParms();
  // The initialiser order is duration, end frequency, start frequency, waveform: the end comes
  // before the start, and swapping them would reverse the sweep.
  ApplySweep({10, 20000, 20, engine::COscillator::WAVE_SQUARE}, parms);
  EXPECT_NEAR(parms.Carrier.Frequency, 632.46, 0.005);
  EXPECT_EQ(parms.Carrier.Waveform, engine::COscillator::WAVE_SQUARE);
  EXPECT_NEAR(parms.Main.ModDepth, 498.29, 0.005);
  EXPECT_EQ(parms.Main.ModType, WAVEGEN_PARMS::MODULATION_FREQUENCY);
  EXPECT_EQ(parms.Modulator.Waveform, engine::COscillator::WAVE_RAMP_UP);
  EXPECT_DOUBLE_EQ(parms.Modulator.Frequency, 0.1);
  EXPECT_DOUBLE_EQ(parms.Main.Duration, 10);
  EXPECT_DOUBLE_EQ(parms.Main.SweepStartFreq, 20);
  EXPECT_DOUBLE_EQ(parms.Main.SweepEndFreq, 20000);
}

// The fields are checked in the order duration, start, end, which differs from the order in the
// struct. The second case has both a zero duration and a zero start and reports the duration. The
// third has both frequencies at zero and reports the start.
TEST(SweepDialog, EveryValueMustBeAboveZeroCheckedInFieldOrder) {
  const struct {
    SWEEP_PARMS sweep;
    SweepField refused;
  } cases[] = {
      {{10, 20000, 20, 1}, SweepField::None},
      {{0, 20000, 0, 1}, SweepField::Duration},
      {{10, 0, 0, 1}, SweepField::StartFreq},
      {{10, -5, 20, 1}, SweepField::EndFreq},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckSweep(c.sweep), c.refused);
}

// These are the values ApplySweep starts from in the sweep test, where the sine modulator at 1 Hz
// becomes a rising ramp at 0.1 Hz.
TEST(SweepDialog, ANewGeneratorStartsWithAOneHertzModulator) {
  const WAVEGEN_PARMS parms = GetDefaultWaveGenParms();
  EXPECT_EQ(parms.Main.Channels, 1u);
  EXPECT_EQ(parms.Main.SampleRate, 16000u);
  EXPECT_DOUBLE_EQ(parms.Carrier.Frequency, 60);
  EXPECT_DOUBLE_EQ(parms.Modulator.Frequency, 1);
  EXPECT_EQ(parms.Modulator.Waveform, engine::COscillator::WAVE_SINE);
}

TEST(SpectrumExport, StereoHannAt48kWritesOneLinePerBinInTheCLocale) {
  // A comma-decimal locale must not change the file (skipped quietly when none is installed).
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // When the locale is not installed, setlocale returns null and changes nothing, so the rest of
  // the test runs in the old locale. The earlier name was copied into a string because this call
  // may overwrite the buffer it was returned in.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  SpectrumTable table;
  table.SampleRate = 48000;
  table.WindowSize = 1024;
  table.SeriesNames = {"Left", "Right"};
  for (int c = 0; c < 2; ++c)
    for (int b = 0; b < 512; ++b) table.Levels.push_back(-b * 0.5 - c);
  // Levels holds one whole series after the other: 512 values for the left channel, then 512 for
  // the right. Each bin is 0.5 dB below the one before, and the right channel is 1 dB below the
  // left, so a swapped channel or shifted bin shows up in the text.
  TempDir dir;
  const fs::path file = dir.path / "greeting Hann=1024.txt";
  ASSERT_TRUE(ExportSpectrumText(file.string(), table));
  std::setlocale(LC_ALL, saved.c_str());

  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  size_t start = 0;
  // After the loop, start is just past the last CR LF. Any text without a line end would leave it
  // short of the text's size, which the next check catches.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  // A window of 1024 gives 512 bins, but bin 0 (0 Hz) is not written, which leaves the header and
  // 511 lines.
  ASSERT_EQ(lines.size(), 1u + 511u);
  EXPECT_EQ(lines[0], "Frequency (Hz)\tLeft\tRight");
  EXPECT_EQ(lines[1], "46.875000\t-0.500000\t-1.500000");
  EXPECT_EQ(lines[511], "23953.125000\t-255.500000\t-256.500000");
  EXPECT_EQ(text.find('\n', 0), text.find("\r\n") + 1) << "no bare line feeds";
}

// With 8000 Hz and a window of 8 a bin is 1000 Hz wide. The first of the four levels belongs to 0
// Hz and is left out, so the text starts with -10 dB at 1000 Hz. A single series is headed "Level
// (dB)" and its own name "Mono" does not appear.
TEST(SpectrumExport, OneSeriesHasALevelHeaderAndTheFileNameNamesTheAnalysis) {
  SpectrumTable table{8000, 8, {0, -10, -20, -30}, {"Mono"}};
  EXPECT_EQ(FormatSpectrumText(table),
            "Frequency (Hz)\tLevel (dB)\r\n1000.000000\t-10.000000\r\n2000.000000\t-20.000000\r\n"
            "3000.000000\t-30.000000\r\n");
  // The wave's extension is dropped and none is added to the proposed name.
  EXPECT_EQ(ProposeSpectrumFileName("greeting.wav", "Hann", 1024), "greeting Hann=1024");
}

// Collects what the walk hands out.
class Collector : public CFileSearch {
 public:
  std::vector<std::string> seen;
  std::string stopAt;

 protected:
  // The entry is recorded before the verdict is given, so the one that stops the walk is the last
  // in seen. Returning false ends the whole walk, not just the current folder.
  bool OnFile(const std::string& path) override {
    seen.push_back(path);
    return fs::path(path).filename() != stopAt;
  }
};

TEST(FileSearch, NeitherALinkLoopNorATooDeepBranchStopsTheWalk) {
  TempDir dir;
  const fs::path root = dir.path / "tree";
  fs::create_directories(root / "side");
  fs::create_directory_symlink(root, root / "side" / "loop");  // points back up
  fs::path deep = root / "deep";
  // The folder "deep" is level 1 below the root, the last "d" level 121 and bottom.txt level 122,
  // which is well past MAX_LEVELS.
  for (int i = 0; i < 120; ++i) deep /= "d";
  fs::create_directories(deep);
  Touch(deep / "bottom.txt");
  Touch(root / "side" / "wanted.so");
  Touch(root / "top.txt");

  Collector search;
  // True means the walk ran to its end. Neither the link nor the branch that is cut off counts as
  // a failure.
  EXPECT_TRUE(search.Search(root.string()));
  std::set<std::string> names;
  size_t deepest = 0;
  const std::string rootText = root.string();
  for (const std::string& path : search.seen) {
    names.insert(fs::path(path).filename());
    EXPECT_EQ(path.find("/loop/"), std::string::npos) << "followed the link: " << path;
    // The root's own slashes are cut away first, so the slashes left give the level:
    // "/side/wanted.so" is at level 2.
    const std::string below = path.substr(rootText.size());
    deepest = std::max<size_t>(deepest, std::count(below.begin(), below.end(), '/'));
  }
  EXPECT_EQ(std::set<std::string>(search.seen.begin(), search.seen.end()).size(),
            search.seen.size())
      << "every entry once";
  // The link itself is handed out as an entry although the walk does not go through it.
  EXPECT_TRUE(names.count("wanted.so") && names.count("top.txt") && names.count("loop"));
  EXPECT_FALSE(names.count("bottom.txt")) << "a folder below level 99 is not entered";
  EXPECT_EQ(deepest, size_t(CRecursiveFileFind::MAX_LEVELS));

  // Folders come after their contents, so a folder's files are never reported after it.
  const auto side = std::find(search.seen.begin(), search.seen.end(), (root / "side").string());
  // If wanted.so had not been seen, this would be end() and the comparison below would fail as
  // well.
  const auto wanted =
      std::find(search.seen.begin(), search.seen.end(), (root / "side" / "wanted.so").string());
  EXPECT_LT(wanted, side);
}

TEST(FileSearch, StopsAtTheEntryOnFileRefusesAndOnCancel) {
  TempDir dir;
  fs::create_directories(dir.path / "a" / "b");
  Touch(dir.path / "a" / "b" / "target");
  Touch(dir.path / "other");

  Collector search;
  search.stopAt = "target";
  // False tells the caller that the walk was stopped early. Whether "other" was seen before that
  // depends on the order in which the folder is listed, so the test checks just the last entry.
  EXPECT_FALSE(search.Search(dir.path.string()));
  EXPECT_EQ(fs::path(search.seen.back()).filename(), "target");

  Collector cancelled;
  // The flag is set before the walk begins and Search does not clear it. One entry is still handed
  // out, so the flag takes effect after an entry, not before the first.
  cancelled.m_cancel = true;
  EXPECT_FALSE(cancelled.Search(dir.path.string()));
  EXPECT_EQ(cancelled.seen.size(), 1u) << "the entry being examined is finished first";

  // A folder that does not exist counts as a completed walk with nothing in it, so a true result
  // does not prove that the folder was there.
  Collector missing;
  EXPECT_TRUE(missing.Search((dir.path / "nowhere").string()));
  EXPECT_TRUE(missing.seen.empty());
}

// A search of the whole computer walks the local disks: not the network shares, the removable
// media or the kernel's and memory's file systems, and each mounted folder once.
TEST(FileSearch, OnlyLocalDisksAreSearched) {
  // In each line the third field is the device, the fourth the folder of that file system which is
  // mounted and the fifth the mount point. Before the lone dash there may be optional fields such
  // as "shared:1" or none, so the type has to be found from the dash and not by counting. A space
  // in a path is written as the octal escape \040.
  const std::string mountInfo =
      "22 1 0:21 / / rw,relatime - overlay overlay rw,lowerdir=/l\n"
      "23 22 8:1 / /home rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "24 22 8:1 /srv/data /srv/my\\040data rw master:2 - ext4 /dev/sda1 rw\n"
      "25 22 8:1 / /mnt/again rw - ext4 /dev/sda1 rw\n"
      "26 22 0:5 / /proc rw - proc proc rw\n"
      "27 22 0:6 / /run rw - tmpfs tmpfs rw\n"
      "28 22 0:40 / /mnt/nas rw - nfs4 nas:/export rw\n"
      "29 22 0:41 / /mnt/share rw - cifs //server/share rw\n"
      "30 22 0:42 / /mnt/remote rw - fuse.sshfs me@host:/home rw\n"
      "31 22 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"
      "32 22 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
      "33 22 259:2 / /data rw - xfs /dev/nvme0n1p2 rw\n"
      "garbage line\n";
  // Twelve of the thirteen lines are mounts; the malformed one is skipped without spoiling the
  // rest.
  const std::vector<MountEntry> mounts = ParseMountInfo(mountInfo);
  ASSERT_EQ(mounts.size(), 12u);
  EXPECT_EQ(mounts[2].mountPoint, "/srv/my data");
  EXPECT_EQ(mounts[2].root, "/srv/data");
  EXPECT_EQ(mounts[11].type, "xfs");
  EXPECT_EQ(mounts[11].major, 259u);
  // The stick's disk (8:16) says it is removable, the other disks say they are not.
  const RemovableTest removable = [](unsigned major, unsigned minor) {
    // Linux gives each SCSI-type disk 16 minor numbers, so 8:1 is on the first disk and the
    // stick's 8:17 on the second. The answer for the CD at 11:0 is false, so its absence from the
    // result has to come from something other than this test.
    return major == 8 && minor >= 16;
  };
  // /srv/my data has the same device as /home but shows another folder of it, so both stay.
  // /mnt/again repeats both the device and the root folder of /home and is dropped.
  EXPECT_EQ(LocalDiskMountPoints(mounts, removable),
            (std::vector<std::string>{"/", "/home", "/srv/my data", "/data"}));
}

// Walking one file system hands out the folder another one is mounted on without entering it.
TEST(FileSearch, AWalkThatStaysOnItsFileSystemDoesNotEnterAMountedOne) {
  TempDir dir;
  fs::create_directories(dir.path / "mounted");
  Touch(dir.path / "here.txt");
  // Mounting needs a privilege that an ordinary user lacks, so the test is skipped there instead
  // of failing.
  if (::mount("tmpfs", (dir.path / "mounted").c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "no right to mount a file system here";
  // Created after the mount, so the file lies on the mounted file system and not in the folder
  // underneath. It can be seen just while the mount lasts, which is why both walks run before the
  // unmount.
  Touch(dir.path / "mounted" / "elsewhere.txt");
  Collector stays;
  EXPECT_TRUE(stays.SearchMountPoints({dir.path.string()}));
  Collector crosses;
  EXPECT_TRUE(crosses.SearchFolder(dir.path.string()));
  ::umount((dir.path / "mounted").c_str());
  const auto names = [](const Collector& c) {
    std::set<std::string> out;
    for (const std::string& path : c.seen) out.insert(fs::path(path).filename());
    return out;
  };
  EXPECT_EQ(names(stays), (std::set<std::string>{"here.txt", "mounted"}));
  EXPECT_EQ(names(crosses), (std::set<std::string>{"here.txt", "mounted", "elsewhere.txt"}));
}

TEST(FileSearch, SystemFoldersAreNeverEntered) {
  CRecursiveFileFind find;
  EXPECT_FALSE(find.FindFile("/proc"));
  for (const char* path : {"/proc", "/sys", "/dev"})
    EXPECT_TRUE(CRecursiveFileFind::IsSystemFolder(path));
  // The name begins with "/dev" but is another folder, so the comparison has to take whole path
  // components.
  EXPECT_FALSE(CRecursiveFileFind::IsSystemFolder("/device"));
}

// Every major format of the installed library offers only subtypes the library itself accepts
// for the wave, selects a sensible one and yields a code the library accepts.
TEST(ExportFormats, EveryMajorFormatOffersOnlyWhatTheLibraryAccepts) {
  CExportFormats formats;
  ASSERT_TRUE(formats.Load());
  engine::CSndFileLib lib;  // asked on its own, outside the model
  ASSERT_TRUE(lib.Load());
  ASSERT_GT(formats.GetMajors().GetSize(), 10);
  for (int m = 0; m < formats.GetMajors().GetSize(); ++m) {
    const auto& major = formats.GetMajors()[m];
    SCOPED_TRACE(major.m_Name);
    EXPECT_NE(major.m_Code, engine::CSndFileLib::MP3_FORMAT_CODE);
    // Two quite different waves are tried, as the subtypes on offer depend on the channel count
    // and the rate.
    for (const auto& [channels, rate] : {std::pair{2, 44100}, std::pair{1, 8000}}) {
      std::vector<CExportFormats::Subtype> allowed;
      // The 0 means that no subtype was chosen before, and the 2 is the wave's sample width in
      // bytes. The result is an index into allowed, or negative when nothing is allowed.
      const int sel = formats.FillSubtypes(m, channels, rate, 0, 2, allowed);
      ASSERT_EQ(sel < 0, allowed.empty());
      for (const auto& subtype : allowed) {
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = rate;
        // The library takes one code with the container and the subtype joined; neither half can
        // be checked alone.
        info.format = major.m_Code | subtype.Code;
        EXPECT_TRUE(lib.FormatCheck(info)) << subtype.Name;
      }
      if (sel < 0) continue;
      const bool has16 = std::any_of(allowed.begin(), allowed.end(),
                                     [](const auto& s) { return s.Code == SF_FORMAT_PCM_16; });
      if (has16) {
        EXPECT_EQ(allowed[sel].Code, SF_FORMAT_PCM_16) << "the wave's own width first";
      }
    }
  }
}

// What the dialog offers can be written: a short wave goes out in every offered format and
// subtype, and the MPEG formats the library only reads (Layer I and II) are not offered.
TEST(ExportFormats, EveryOfferedFormatIsWritten) {
  CExportFormats formats;
  ASSERT_TRUE(formats.Load());
  engine::CSndFileLib lib;
  ASSERT_TRUE(lib.Load());
  test_support::TempFolder folder{"sondrix-export"};
  engine::CWaveEdit wave(2, 44100, 16);
  wave.SetFrameCount(4410);
  for (int32_t f = 0; f < wave.GetFrameCount(); ++f) {
    // The left channel stays within -10000 to 9999 and the right within -8000 to 7999, so both fit
    // easily into 16 bits and no sample clips.
    wave.SetSample(0, f, (f * 37) % 20000 - 10000);
    wave.SetSample(1, f, (f * 53) % 16000 - 8000);
  }
  for (int m = 0; m < formats.GetMajors().GetSize(); ++m) {
    const auto& major = formats.GetMajors()[m];
    std::vector<CExportFormats::Subtype> allowed;
    formats.FillSubtypes(m, 2, 44100, 0, 2, allowed);
    for (const auto& subtype : allowed) {
      SCOPED_TRACE(major.m_Name + " " + subtype.Name);
      EXPECT_NE(subtype.Code, SF_FORMAT_MPEG_LAYER_I);
      EXPECT_NE(subtype.Code, SF_FORMAT_MPEG_LAYER_II);
      // Subtypes of one format share an extension and so the same path, which is why the file is
      // removed after each round.
      const std::string path = folder.File("out." + major.m_Ext);
      engine::PROGRESS_CB progress;
      EXPECT_TRUE(lib.Write(path, wave, major.m_Code | subtype.Code, progress, nullptr));
      // The size is read after closing, because the library may still write buffered data and
      // header fields when the file is closed.
      EXPECT_TRUE(lib.Close());
      EXPECT_GT(std::filesystem::file_size(path), 0u);
      std::filesystem::remove(path);
    }
  }
}

TEST(ExportFormats, TheChosenSubtypeSurvivesAChangeOfMajorFormatWhenAllowed) {
  CExportFormats formats;
  ASSERT_TRUE(formats.Load());
  const int wav = formats.GetMajors().FindFormat(SF_FORMAT_WAV);
  const int flac = formats.GetMajors().FindFormat(SF_FORMAT_FLAC);
  ASSERT_GE(wav, 0);
  ASSERT_GE(flac, 0);
  std::vector<CExportFormats::Subtype> allowed;
  // The earlier choice wins over the wave's width: 24 bits stay selected although the wave has 2
  // bytes per sample.
  int sel = formats.FillSubtypes(flac, 2, 44100, SF_FORMAT_PCM_24, 2, allowed);
  EXPECT_EQ(allowed[sel].Code, SF_FORMAT_PCM_24);
  // FLAC has no float: back to the wave's 16 bits.
  sel = formats.FillSubtypes(flac, 2, 44100, SF_FORMAT_FLOAT, 2, allowed);
  EXPECT_EQ(allowed[sel].Code, SF_FORMAT_PCM_16);
  sel = formats.FillSubtypes(wav, 2, 44100, SF_FORMAT_FLOAT, 2, allowed);
  EXPECT_EQ(allowed[sel].Code, SF_FORMAT_FLOAT);
  // The default extension includes the dot, whereas m_Ext of a major format does not.
  EXPECT_EQ(formats.GetDefaultExtension(flac), ".flac");
  // The filter names every extension of the format, as the Save As types do.
  const struct {
    int code;
    const char* patterns;  // as the type names them, then as the dialog matches them
  } filters[] = {
      {SF_FORMAT_FLAC, "(*.flac)|*.flac|"},
      {SF_FORMAT_AIFF, "(*.aiff; *.aifc; *.aif)|*.aiff;*.aifc;*.aif|"},
      {SF_FORMAT_OGG, "(*.oga; *.ogg)|*.oga;*.ogg|"},
  };
  for (const auto& f : filters) {
    const int major = formats.GetMajors().FindFormat(f.code);
    ASSERT_GE(major, 0) << f.patterns;
    // For FLAC this gives the format's name followed by "(*.flac)|*.flac|All Files (*.*)|*.*||".
    // The patterns are parted by "; " in the readable half and by ";" alone in the half used for
    // matching, and the double bar ends the list.
    EXPECT_EQ(formats.GetFilter(major),
              formats.GetMajors()[major].m_Name + " " + f.patterns + "All Files (*.*)|*.*||");
  }
  EXPECT_EQ(CExportFormats::GetEndianCode(2), SF_ENDIAN_BIG);
  // The argument counts bytes, not bits: 3 gives 24-bit PCM, and 8 has no match and gives 0.
  EXPECT_EQ(CExportFormats::GetPreferredSubtype(3), SF_FORMAT_PCM_24);
  EXPECT_EQ(CExportFormats::GetPreferredSubtype(8), 0);
}

TEST(MissingLibrary, VersionsAreComparedHighPartFirst) {
  // The low half is passed first and the high half second, each holding two 16-bit numbers.
  // 0x30063 is 3 and 99 and 0x20005 is 2 and 5, which makes 3.99.2.5.
  EXPECT_EQ(FormatLibraryVersion(0x20005, 0x30063), "3.99.2.5");
  TempDir dir;
  const struct {
    const char* file;
    VersionCheck result;
    const char* shown;
  } cases[] = {
      {"libmp3lame.so.3.99.2.5", VersionCheck::Accepted, ""},
      {"libmp3lame.so.4.0.0.0", VersionCheck::Accepted, ""},
      {"libmp3lame.so.3.99.2.4", VersionCheck::TooOld, "version 3.99.2.4 is too old."},
      {"libmp3lame.so.3.98.9.9", VersionCheck::TooOld, "version 3.98.9.9 is too old."},
      {"libmp3lame.so", VersionCheck::NoVersion, "Can't get version from '"},
  };
  for (const auto& c : cases) {
    Touch(dir.path / c.file);
    std::string message;
    EXPECT_EQ(CheckLibraryVersion((dir.path / c.file).string(), 0x20005, 0x30063, message),
              c.result)
        << c.file;
    EXPECT_NE(message.find(c.shown), std::string::npos) << message;
  }
}

TEST(MissingLibrary, ALibraryAnotherUserCanChangeIsRefused) {
  TempDir dir;
  ::chmod(dir.path.c_str(), 0755);
  const fs::path lib = dir.path / "libmp3lame.so.0.0.0";
  std::string message;
  Touch(lib, 0644);
  EXPECT_TRUE(IsTrustedLibraryFile(lib.string(), message)) << message;

  // Each mode adds one write bit to 0644: 0664 lets the group write, 0646 everybody else. Either
  // one is enough for a refusal.
  for (unsigned mode : {0664u, 0646u}) {
    ::chmod(lib.c_str(), mode);
    EXPECT_FALSE(IsTrustedLibraryFile(lib.string(), message)) << std::oct << mode;
    EXPECT_NE(message.find("can be changed by another user"), std::string::npos);
  }
  ::chmod(lib.c_str(), 0644);
  // Owned by somebody else.
  if (::geteuid() == 0) {
    // Giving a file away needs root, hence the check of the user. The owner is set back afterwards
    // so that the next refusal can come from the folder alone.
    ASSERT_EQ(::chown(lib.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(IsTrustedLibraryFile(lib.string(), message));
    ASSERT_EQ(::chown(lib.c_str(), 0, 0), 0);
  }
  // In a folder anybody may change, through a link.
  ::chmod(dir.path.c_str(), 0777);
  const TempDir links;
  const fs::path link = links.path / "lame-link";
  fs::create_symlink(lib, link);
  // The file has its plain mode again and the link lies in a different folder, so the refusal
  // shows that the link is resolved and the folder of its target examined.
  EXPECT_FALSE(IsTrustedLibraryFile(link.string(), message));
}

TEST(MP3Encoder, SettingsAreRememberedAndOnlyOfferedValuesAreTaken) {
  TempDir dir;
  auto store = ui::ProfileStore::AtPath((dir.path / "sondrix.ini").string());
  CMP3EncoderSettings settings;
  // The store is still empty, so these are the defaults.
  settings.Load(*store);
  EXPECT_EQ(settings.m_settings.BitRateMode, CMP3EncoderSettings::MODE_VARIABLE);
  EXPECT_EQ(settings.m_settings.TargetBitRate, 320);
  EXPECT_EQ(settings.GetAlgorithmIndex(), 2);
  EXPECT_EQ(settings.GetBitRateIndex(), 0) << "320 is not offered: 16 is shown";
  EXPECT_EQ(settings.GetSliderPos(), 9);

  // The two middle arguments are positions in the lists and the last is the slider's position, not
  // the encoder's values. The slider runs against the quality number: position 0 is stored as
  // quality 9, and position 9 stands for quality 0.
  settings.Apply(CMP3EncoderSettings::MODE_CONSTANT, 0, 0, 0);
  EXPECT_EQ(settings.m_settings.TargetBitRate, 16);
  EXPECT_EQ(settings.m_settings.AlgorithmQuality, 7);
  EXPECT_EQ(settings.m_settings.TargetQuality, 9) << "the slider's left end is the fastest";
  settings.Save(*store);

  CMP3EncoderSettings again;
  again.Load(*store);
  EXPECT_EQ(again.m_settings.BitRateMode, CMP3EncoderSettings::MODE_CONSTANT);
  EXPECT_EQ(again.m_settings.AlgorithmQuality, 7);
  EXPECT_EQ(again.m_settings.TargetQuality, 9);

  // A stored quality outside the table shows no algorithm and is kept.
  again.m_settings.AlgorithmQuality = 4;
  EXPECT_EQ(again.GetAlgorithmIndex(), -1);
  // An index of -1 means nothing is selected and leaves the stored value alone, so the 4 survives.
  // Slider position 12 would give 9 - 12 = -3, which is held at 0.
  again.Apply(CMP3EncoderSettings::MODE_VARIABLE, -1, -1, 12);
  EXPECT_EQ(again.m_settings.AlgorithmQuality, 4);
  EXPECT_EQ(again.m_settings.TargetQuality, 0);
}

TEST(MP3Encoder, TheProgramFolderComesFirstThenARememberedTrustedPath) {
  TempDir dir;
  ::chmod(dir.path.c_str(), 0755);
  auto store = ui::ProfileStore::AtPath((dir.path / "sondrix.ini").string());
  fs::create_directories(dir.path / "prog");
  fs::create_directories(dir.path / "elsewhere");
  const fs::path remembered = dir.path / "elsewhere" / "libmp3lame.so.0";
  Touch(remembered);
  std::string message;
  // The closing slash is needed, as the result is the folder text with the file name put straight
  // after it.
  const std::string prog = (dir.path / "prog").string() + "/";
  EXPECT_EQ(FindLameLibrary(prog, *store, message), "");

  RememberLamePath(*store, remembered.string());
  EXPECT_EQ(FindLameLibrary(prog, *store, message), remembered.string());
  ::chmod(remembered.c_str(), 0666);
  // The remembered path is examined again at each lookup, so a file whose mode has changed since
  // it was remembered is refused, and the message says why.
  EXPECT_EQ(FindLameLibrary(prog, *store, message), "");
  EXPECT_FALSE(message.empty());

  // The remembered file is still writable by everybody, yet the lookup succeeds, because the
  // program folder is tried first.
  Touch(dir.path / "prog" / "libmp3lame.so.0");
  EXPECT_EQ(FindLameLibrary(prog, *store, message), prog + "libmp3lame.so.0");
}

}  // namespace
}  // namespace sondrix

namespace sondrix {
namespace {

// The option keeps the key in its low word and the modifiers above it, with Alt 1, Ctrl 2 and
// Shift 4. The control's value has the key in its low byte and Shift 1, Ctrl 2, Alt 4 and extended
// 8 in its high byte. So Alt+A goes from 0x00010041 to 0x0441, while Ctrl stays the same.
TEST(OptionsHotKeys, AltAndShiftTradePlacesAndTheExtendedBitIsDropped) {
  const struct {
    uint32_t option;
    uint16_t control;
  } cases[] = {
      {0x00010041, 0x0441},  // Alt+A
      {0x00040041, 0x0141},  // Shift+A
      {0x00020041, 0x0241},  // Ctrl+A
      {0x00070070, 0x0770},  // Ctrl+Alt+Shift+F1
      {0x00000041, 0x0041},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HotKeyToControl(c.option), c.control) << std::hex << c.option;
    EXPECT_EQ(HotKeyFromControl(c.control), c.option) << std::hex << c.control;
  }
  // The high byte 0x0E is extended 8, Alt 4 and Ctrl 2. The 8 has no place in the option, which
  // becomes Alt 1 plus Ctrl 2, or 3. This case is tested in one direction because the dropped bit
  // cannot come back.
  EXPECT_EQ(HotKeyFromControl(0x0E2E), 0x0003002Eu) << "Ctrl+Alt+extended Delete";
}

// A value is identified by its position, so blank rows between filled ones are kept and a short
// list is padded to ten.
TEST(MetadataDialog, TenValuesOrNoneWhenAllAreEmpty) {
  EXPECT_TRUE(MetadataFromRows(std::vector<std::string>(10)).empty());
  EXPECT_TRUE(MetadataFromRows({}).empty());
  const auto kept = MetadataFromRows({"Greeting", "", "", "Front desk"});
  ASSERT_EQ(kept.size(), 10u);
  EXPECT_EQ(kept[0], "Greeting");
  EXPECT_EQ(kept[3], "Front desk");
  EXPECT_STREQ(GetMetadataRowName(8), "Track Number");
}

}  // namespace
}  // namespace sondrix
