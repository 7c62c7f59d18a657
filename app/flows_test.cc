// The search and update flows every frontend runs, and their wording.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "app/listing_age.h"
#include "app/search_flow.h"
#include "app/texts.h"
#include "app/update_flow.h"
#include "listings/file_read.h"
#include "listings/paths.h"
#include "testing/fake_transport.h"
#include "testing/listings.h"

namespace venmark {
namespace {

TEST(TextsTest, SizesReadAsARussianReaderWritesThem) {
  const struct {
    std::int64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 КБ"},         {1, "1 КБ"},          {1024, "1 КБ"},
      {1025, "2 КБ"},      {1048575, "1024 КБ"}, {1048576, "1,0 МБ"},
      {5452595, "5,2 МБ"}, {5505024, "5,3 МБ"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::FormatBytes(c.bytes), c.text);
}

// How far an update has come, with the listing's size and without, and
// the share of the bar: each listing its part, the size unknown a busy bar.
TEST(TextsTest, StepsSayHowMuchOfWhichListingHasCome) {
  using enum ListingKind;
  const struct {
    UpdateStep step;
    const char* text;
    double done;
  } cases[] = {
      {{0, 4, kMaL, 2202009, 6606028},
       "Получено 2,1 из 6,3 МБ — список MA-L (1 из 4)",
       1.0 / 12},
      {{0, 4, kMaL, 2202009, -1}, "Получено 2,1 МБ — список MA-L (1 из 4)", -1},
      {{1, 4, kMaM, 409600, 838860},
       "Получено 400 из 820 КБ — список MA-M (2 из 4)",
       (1 + 409600.0 / 838860) / 4},
      {{2, 3, kIab, 0, 2400000},
       "Получено 0,0 из 2,3 МБ — список IAB (3 из 3)",
       2.0 / 3},
      {{3, 4, kMaS, 900000, 800000},
       "Получено 879 из 782 КБ — список MA-S (4 из 4)",
       1.0},
      {{0, 0, kMaL, 5, 10}, "Получено 1 из 1 КБ — список MA-L (1 из 1)", -1},
      {{1, 4, kIab, 0, -1, true}, "Получено 0 КБ — список IAB (2 из 4)", 0.5},
      {{0, 1, kMaL, 524288, 1048576},
       "Получено 0,5 из 1,0 МБ — список MA-L (1 из 1)",
       0.5},
      {{0, 1, kMaL, 524288, 1048575},
       "Получено 512 из 1024 КБ — список MA-L (1 из 1)",
       524288.0 / 1048575},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::StepText(c.step), c.text);
    EXPECT_NEAR(text::StepDone(c.step), c.done, 1e-6) << c.text;
    EXPECT_EQ(text::ProgressText(c.step),
              std::string(text::kProgressLabel) + "\n" + c.text);
  }
}

// An origin is shown without its password, and without control
// characters a terminal would obey, in every line that names it.
TEST(TextsTest, ShowsAnOriginSafely) {
  using Kind = Origin::Kind;
  const struct {
    Origin origin;
    const char* shown;
  } cases[] = {
      {{Kind::kWeb, "https://user:secret@mirror.corp/ieee"},
       "https://***@mirror.corp/ieee"},
      {{Kind::kWeb, "http://a@b:pass@mirror"}, "http://***@mirror"},
      {{Kind::kWeb, "https://mirror.corp/a@b"}, "https://mirror.corp/a@b"},
      {{Kind::kWeb, "http://mirror/\x1b[31m"}, "http://mirror/\\x1b[31m"},
      {{Kind::kFolder, "/media/usb\nrm\x7f"}, "/media/usb\\x0arm\\x7f"},
      {{Kind::kFolder, "/srv/user@host"}, "/srv/user@host"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::ShownLocation(c.origin), c.shown) << c.origin.location;
    const std::string quoted = "«" + std::string(c.shown) + "»";
    EXPECT_NE(text::UpdateStarting("/d/base.dat", c.origin).find(quoted),
              std::string::npos);
    EXPECT_NE(text::ConfirmUpdate(c.origin).find(quoted), std::string::npos);
    EXPECT_NE(text::OriginName(c.origin).find(quoted), std::string::npos);
  }
}

// Each setting passed over is named with why, its place shown safely.
TEST(TextsTest, NamesEverySettingPassedOver) {
  using Why = SkippedSetting::Why;
  const struct {
    SkippedSetting skipped;
    const char* text;
  } cases[] = {
      {{"/etc/xdg/venmark/venmark.conf", Why::kNotAFile, 0},
       "настройка «/etc/xdg/venmark/venmark.conf» пропущена: это не обычный "
       "файл (канал или устройство)"},
      {{"/c/venmark.conf", Why::kTooLarge, 0},
       "настройка «/c/venmark.conf» пропущена: файл больше 64 КБ — это не "
       "файл настроек"},
      {{"/c/venmark.conf", Why::kUnreadable, EACCES},
       "настройка «/c/venmark.conf» пропущена: нет прав на чтение"},
      {{"/c/venmark.conf", Why::kChanging, 0},
       "настройка «/c/venmark.conf» пропущена: файл всё время меняется"},
      {{"HKEY_CURRENT_USER\\Software\\Venmark\\Origin", Why::kNotAString, 0},
       "настройка «HKEY_CURRENT_USER\\Software\\Venmark\\Origin» пропущена: "
       "это не строка (REG_SZ)"},
      {{"HKEY_LOCAL_MACHINE\\Software\\Venmark\\Origin", Why::kTooLong, 0},
       "настройка «HKEY_LOCAL_MACHINE\\Software\\Venmark\\Origin» пропущена: "
       "строка длиннее 2047 знаков"},
      {{"/c/venmark.conf", Why::kNoOrigin, 0},
       "настройка «/c/venmark.conf» пропущена: в имени папки нулевой знак "
       "(%00)"},
      {{"/c/new\nline.conf", Why::kNotAFile, 0},
       "настройка «/c/new\\x0aline.conf» пропущена: это не обычный файл "
       "(канал или устройство)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::SkippedSettingText(c.skipped), c.text);
  }
}

// Every word of a result line as the user reads it, entry by entry: the
// special addresses' notes (the IPv6 group and any group could be
// swapped unseen), the derived MACs' sources, the CID's note.
TEST(TextsTest, WordsEveryPartOfAResultLine) {
  const ResultWords& words = text::ResultLineWords();
  EXPECT_EQ(words.vendor_not_found, " - производитель не определен");
  const std::pair<SpecialAddress, const char*> specials[] = {
      {SpecialAddress::kNone, ""},
      {SpecialAddress::kNull, "нулевой адрес"},
      {SpecialAddress::kBroadcast, "широковещательный адрес"},
      {SpecialAddress::kIpv4Multicast, "групповой адрес IPv4"},
      {SpecialAddress::kIpv6Multicast, "групповой адрес IPv6"},
      {SpecialAddress::kMulticast, "групповой адрес"},
      {SpecialAddress::kLocal, "локально администрируемый адрес"},
  };
  for (const auto& [kind, note] : specials) {
    EXPECT_EQ(words.Special(kind), note) << note;
  }
  EXPECT_EQ(words.derived_mac, "MAC");
  const std::pair<Source, const char*> sources[] = {
      {Source::kWritten, ""},
      {Source::kIpv6, "из IPv6-адреса"},
      {Source::kDuid, "из DUID"},
      {Source::kClientId, "из идентификатора клиента DHCP"},
  };
  for (const auto& [source, word] : sources) {
    EXPECT_EQ(words.From(source), word);
  }
  EXPECT_EQ(words.user_range, "ваше название диапазона");
  EXPECT_EQ(words.local_cid, "локальный адрес с CID компании");
}

// Every kind of problem the floors below report has words of its own,
// with the values it carries in them.
TEST(TextsTest, WordsEveryProblemWithItsValues) {
  using enum UpdateFailure;
  const struct {
    UpdateProblem problem;
    const char* says;
  } cases[] = {
      {{.kind = kBadSource, .path = "ftp://x"},
       "неподдерживаемый адрес сервера «ftp://x»: нужен адрес https://"},
      {{.kind = kSystemFolder, .path = "/usr/x"},
       "папка «/usr/x» принадлежит системе"},
      {{.kind = kBusy}, "обновление уже идёт"},
      {{.kind = kNoDataFolder},
       "некуда сохранить списки: нет ни base.dat в текущей папке, ни "
       "домашней папки — задайте XDG_DATA_HOME или HOME (или укажите файл "
       "через --db)"},
      {{.kind = kCannotLock, .path = "/d", .error_number = EACCES},
       "не удалось открыть папку «/d»: нет прав на запись в папку"},
      {{.kind = kCannotCreate, .path = "/d", .error_number = ENOSPC},
       "не удалось создать файл в папке «/d»: на диске нет места"},
      {{.kind = kCannotWrite, .path = "/f", .error_number = EFBIG},
       "не удалось записать «/f»: файл слишком велик"},
      {{.kind = kTooLarge, .count = 64 << 20},
       "список больше 64 МБ — это не список OUI"},
      {{.kind = kHttpStatus, .count = 404}, "сервер ответил HTTP 404"},
      {{.kind = kNetwork,
        .network = NetworkFailure::kUntrusted,
        .detail = "SSL"},
       "сертификат сервера не заслуживает доверия — соединение может быть "
       "подменено (SSL)"},
      {{.kind = kNetwork, .network = NetworkFailure::kNoTrustStore},
       "не удалось прочитать сертификаты системы"},
      {{.kind = kTimeLimit, .count = 600}, "обновление не уложилось в 10 мин"},
      {{.kind = kTimeLimit, .count = 90}, "обновление не уложилось в 90 с"},
      {{.kind = kFetchedUnreadable, .read = {ReadFailure::Kind::kNoRecord, 0}},
       "полученный список не читается: в файле нет ни одной записи OUI"},
      {{.kind = kNotAListing}, "сервер прислал не список OUI"},
      {{.kind = kCutOff}, "соединение оборвалось, список получен не полностью"},
      {{.kind = kTooFew, .count = 9, .other = 20},
       "список неполон — записей в нём 9, а в нынешнем файле 20"},
      {{.kind = kTooMany, .count = 31, .other = 20},
       "список подозрительно велик — записей в нём 31, а в нынешнем файле 20"},
      {{.kind = kCurrentUnreadable,
        .path = "/b",
        .read = {ReadFailure::Kind::kSystem, EISDIR}},
       "«/b» не читается: это папка, а не файл"},
      {{.kind = kCurrentNotAListing, .path = "/b"},
       "«/b» не похож на список производителей"},
      {{.kind = kCannotReplace, .path = "/b", .error_number = EROFS},
       "не удалось заменить «/b»: диск доступен только для чтения"},
      {{.kind = kStaleLock, .path = "/d/.lock", .detail = "root"},
       "в папке остался замок прерванного обновления пользователя root — "
       "удалить его может только владелец или администратор: «/d/.lock»"},
      {{.kind = kGroupNotKept, .path = "/d/base.dat"},
       "«/d/base.dat» теперь принадлежит вашей группе"},
      {{.kind = kWrongKind, .count = 3, .other = 0},
       "полученный файл — список MA-M, а не MA-L"},
      {{.kind = kWrongKind, .count = 2, .other = 1},
       "полученный файл — список IAB, а не MA-S"},
      {{.kind = kWrongKind, .count = 0, .other = 4},
       "полученный файл — список MA-L, а не CID"},
      {{.kind = kNoFile, .path = "/u/oui/oui.txt"},
       "в папке нет файла «/u/oui/oui.txt»"},
      {{.kind = kFileUnreadable, .path = "/u/oui.txt", .error_number = EBUSY},
       "файл «/u/oui.txt» не читается: файл занят другой программой"},
      {{.kind = kFileNotRegular, .path = "/u/oui.txt"},
       "файл «/u/oui.txt» не читается: это не обычный файл (канал или "
       "устройство)"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(text::UpdateProblemText(c.problem).starts_with(c.says))
        << text::UpdateProblemText(c.problem);
  }
  // Each failure on the way has words of its own.
  const struct {
    NetworkFailure failure;
    const char* says;
  } network[] = {
      {NetworkFailure::kHostNotFound,
       "сервер не найден — проверьте подключение к сети"},
      {NetworkFailure::kProxyNotFound, "прокси-сервер не найден"},
      {NetworkFailure::kCannotConnect, "не удалось подключиться к серверу"},
      {NetworkFailure::kTimedOut,
       "сервер не отвечает или загрузка остановилась"},
      {NetworkFailure::kCutOff,
       "соединение оборвалось, список получен не полностью"},
      {NetworkFailure::kTooManyRedirects,
       "сервер перенаправляет запрос слишком много раз"},
      {NetworkFailure::kBadRedirect,
       "сервер перенаправил запрос на неподдерживаемый или незащищённый адрес"},
      {NetworkFailure::kUntrusted,
       "сертификат сервера не заслуживает доверия — соединение может быть "
       "подменено"},
      {NetworkFailure::kNoTrustStore,
       "не удалось прочитать сертификаты системы — проверьте пакет "
       "ca-certificates"},
      {NetworkFailure::kTls,
       "не удалось установить защищённое соединение с сервером"},
      {NetworkFailure::kBadAddress, "неверный адрес сервера"},
      {NetworkFailure::kNoLibrary, "не удалось загрузить библиотеку загрузки"},
      {NetworkFailure::kCannotStart, "не удалось запустить загрузку"},
      {NetworkFailure::kNoFile, "нет файла"},
      {NetworkFailure::kFileUnreadable, "файл не читается"},
      {NetworkFailure::kFileNotRegular, "это не обычный файл"},
      {NetworkFailure::kOther, "ошибка загрузки"},
  };
  for (const auto& c : network) {
    EXPECT_EQ(text::NetworkFailureText(c.failure, ""), c.says);
    EXPECT_EQ(text::NetworkFailureText(c.failure, "curl 7"),
              std::string(c.says) + " (curl 7)");
  }
  // Kept where there was a file, else not got; kept is what a result
  // says unless it tells otherwise.
  EXPECT_EQ(text::KeptLine(
                {ListingKind::kMaM, "/m", {.kind = kHttpStatus, .count = 404}}),
            "прежним оставлен список MA-M «/m»: сервер ответил HTTP 404");
  EXPECT_EQ(text::KeptLine({ListingKind::kCid,
                            "/c",
                            {.kind = kHttpStatus, .count = 404},
                            false}),
            "не получен список CID «/c»: сервер ответил HTTP 404");
  EXPECT_EQ(text::KeptText({ListingKind::kMaM,
                            "/m",
                            {.kind = kCannotReplace, .error_number = EACCES}}),
            "список MA-M «/m»: не удалось заменить файл: нет прав на запись в "
            "папку");
  EXPECT_EQ(text::CannotRead(
                {ListingKind::kIab, "/i", {ReadFailure::Kind::kTooLarge, 0}}),
            "Не удалось прочитать список IAB «/i»: файл больше 256 МБ — это не "
            "список OUI");
  EXPECT_EQ(text::CannotRead(
                {ListingKind::kMaL, "/p", {ReadFailure::Kind::kNotAFile, 0}}),
            "Не удалось прочитать базу производителей «/p»: это не обычный "
            "файл (канал или устройство)");
  EXPECT_EQ(text::SystemError(EACCES), "нет прав на чтение");
  EXPECT_EQ(text::SystemError(12345), "системная ошибка 12345");
  EXPECT_EQ(text::LowerFirst("Не удалось"), "не удалось");
  EXPECT_EQ(text::LowerFirst("Список"), "список");
  EXPECT_EQ(text::LowerFirst("Ёж"), "Ёж");  // outside А-Я's two rows
}

// A listing is old from a year and a moment after its day; an empty
// VENMARK_IEEE_ORIGIN is no origin.
TEST(ListingAgeTest, AListingIsOldAfterAYear) {
  const TestFolder folder;
  const std::string listing = Utf8FromPath(folder / "base.dat");
  WriteWholeFile(folder / "base.dat", MakeListing(3));
  const auto written = std::chrono::file_clock::to_sys(
      std::filesystem::last_write_time(folder / "base.dat"));
  const auto year = std::chrono::hours(24 * 365);
  const struct {
    std::chrono::system_clock::duration since;
    bool old;
  } cases[] = {{{}, false},
               {year, false},
               {year + std::chrono::seconds(1), true},
               {year * 3, true}};
  for (const auto& c : cases) {
    const ListingAge age = AgeOfListing(listing, written + c.since);
    EXPECT_EQ(age.old, c.old) << c.since.count();
    EXPECT_EQ(age.path, listing);
  }
  EXPECT_EQ(AgeOfListing(Utf8FromPath(folder / "none.dat"), written).path, "");
}

TEST(SearchFlowTest, NamesEveryMacOrTheFix) {
  const TestFolder folder;
  const std::string listing = Utf8FromPath(folder / "base.dat");
  WriteWholeFile(folder / "base.dat", MakeListing(3, "Maker"));
  const SearchOutcome found =
      RunSearch("a 00-00-01-aa-bb-cc b 00:00:07:00:00:01", listing, "\r\n");
  EXPECT_EQ(found.error, "");
  EXPECT_EQ(found.lines,
            "00-00-01-aa-bb-cc - Maker 1\r\n"
            "00:00:07:00:00:01 - производитель не определен\r\n");

  // A text without MACs needs no listing; a missing one names the fix.
  const std::string missing = Utf8FromPath(folder / "none.dat");
  EXPECT_EQ(RunSearch("no MAC here", missing, "\n").error, "");
  const SearchOutcome failed = RunSearch("00-00-01-aa-bb-cc", missing, "\n");
  EXPECT_EQ(failed.lines, "");
  EXPECT_NE(failed.error.find(missing), std::string::npos);
  EXPECT_NE(failed.error.find("нажмите «Обновить базу MAC-адресов с сервера "
                              "IEEE»"),
            std::string::npos);
}

#ifndef _WIN32
// With no listing anywhere, a search says where it looked and how to get
// one.
TEST(SearchFlowTest, NamesThePlacesWhenThereIsNoListingAnywhere) {
  const TestFolder folder;
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  ::setenv("HOME", folder.path().c_str(), 1);
  ::setenv("XDG_DATA_HOME", "", 1);
  ::setenv("XDG_DATA_DIRS", (folder / "system").c_str(), 1);
  const SearchOutcome outcome = RunSearch("00-1a-2b-00-00-01", "", "\n");
  std::filesystem::current_path(saved);
  EXPECT_EQ(outcome.lines, "");
  EXPECT_TRUE(outcome.error.starts_with("Не найден список производителей"))
      << outcome.error;
  EXPECT_NE(outcome.error.find((folder / "system/ieee-data/oui.txt").string()),
            std::string::npos)
      << outcome.error;
  EXPECT_NE(outcome.error.find("нажмите «Обновить базу"), std::string::npos);
}

// An update without --db goes to the user's data folder: under the home
// the system knows when HOME is unset, never the current folder; under a
// $XDG_DATA_HOME the user set, only the folder of its own is made.
TEST(UpdateFlowTest, FindsTheUsersDataFolderAndMakesOnlyItsOwn) {
  const TestFolder folder;
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  // No listing in use to hold the new one to.
  ::setenv("XDG_DATA_DIRS", (folder / "system").c_str(), 1);
  const std::string home = getpwuid(::geteuid())->pw_dir;
  EXPECT_EQ(UpdateDestination({}), home + "/.local/share/venmark/base.dat");

  FakeTransport transport;
  const UpdateSources sources = IeeeSources("http://mirror");
  transport.answers[sources[ListingKind::kMaL]] = {200, MakeListing(10)};
  const auto missing = folder / "missing" / "data";
  ::setenv("XDG_DATA_HOME", missing.c_str(), 1);
  const UpdateResult refused = RunUpdate({"", sources, &transport}, {});
  EXPECT_EQ(refused.status, UpdateStatus::kFailed);
  EXPECT_EQ(refused.problem.kind, UpdateFailure::kCannotLock);
  EXPECT_EQ(refused.problem.error_number, ENOENT);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

  std::filesystem::create_directories(missing);
  const UpdateResult made = RunUpdate({"", sources, &transport}, {});
  EXPECT_EQ(made.status, UpdateStatus::kUpdated)
      << text::UpdateFailed(made.problem);
  EXPECT_TRUE(std::filesystem::exists(missing / "venmark" / "base.dat"));

  // The default data home is made as the XDG rules make it.
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", (folder / "home").c_str(), 1);
  EXPECT_EQ(RunUpdate({"", sources, &transport}, {}).status,
            UpdateStatus::kUpdated);
  EXPECT_TRUE(
      std::filesystem::exists(folder / "home/.local/share/venmark/base.dat"));
  std::filesystem::current_path(saved);
}

// With no ./base.dat and no home at all (a uid with no account, HOME and
// XDG_DATA_HOME unset), an update refuses and writes nothing, where it
// once wrote the listings into the current folder.
TEST(UpdateFlowTest, WithoutAHomeWritesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may take a uid of no one";
  const TestFolder folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A uid no account has.
    uid_t nobody = 54321;
    while (getpwuid(nobody) != nullptr) ++nobody;
    if (::chdir(folder.path().c_str()) != 0 || ::setuid(nobody) != 0) {
      ::_exit(2);
    }
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    FakeTransport transport;
    const UpdateSources sources = IeeeSources("http://mirror");
    transport.answers[sources[ListingKind::kMaL]] = {200, MakeListing(10)};
    const UpdateResult result = RunUpdate({"", sources, &transport}, {});
    const bool refused = UpdateDestination({}).empty() &&
                         result.status == UpdateStatus::kFailed &&
                         result.problem.kind == UpdateFailure::kNoDataFolder;
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}
#endif

TEST(UpdateFlowTest, ReplacesTheNamedListingAndWordsTheOutcome) {
  const TestFolder folder;
  const std::string listing = Utf8FromPath(folder / "base.dat");
  WriteWholeFile(folder / "base.dat", MakeListing(100, "Old"));
  WriteWholeFile(folder / "base-iab.dat",
                 MakeKindListing(ListingKind::kIab, 5));
  FakeTransport transport;
  const UpdateSources sources = IeeeSources("http://mirror");
  transport.answers[sources[ListingKind::kMaL]] = {200,
                                                   MakeListing(101, "New")};
  transport.answers[sources[ListingKind::kMaS]] = {200, MakeBlockListing(4)};
  std::int64_t last = 0;
  const UpdateResult result =
      RunUpdate({listing, sources, &transport}, [&](const UpdateStep& step) {
        last = std::max(last, step.received);
        return true;
      });
  ASSERT_EQ(result.status, UpdateStatus::kUpdated)
      << text::UpdateFailed(result.problem);
  EXPECT_EQ(ReadWholeFile(listing), MakeListing(101, "New"));
  EXPECT_GT(last, 0);
  // The companions the mirror lacks keep their old files, and say so;
  // those that were never there are not got.
  const std::string message = text::UpdateCompletion(result);
  const std::string base = Utf8FromPath(folder / "base");
  EXPECT_EQ(message,
            "Синхронизация завершена\nПрежними оставлены: список IAB «" + base +
                "-iab.dat»: сервер ответил HTTP 404\nНе получены: "
                "список MA-M «" +
                base +
                "-mam.dat»: сервер ответил HTTP 404; "
                "список CID «" +
                base + "-cid.dat»: сервер ответил HTTP 404");
  EXPECT_EQ(text::UpdateCompletion({UpdateStatus::kCancelled, {}, 0, {}}), "");
  EXPECT_EQ(text::UpdateCompletion(
                {UpdateStatus::kFailed, {.kind = UpdateFailure::kBusy}, 0, {}}),
            "Не удалось обновить базу: обновление уже идёт");
}

// VENMARK_IEEE_ORIGIN names a mirror; set but empty, it names none.
TEST(UpdateFlowTest, AnEmptyOriginIsTheIeee) {
  const TestFolder folder;
  const std::string listing = Utf8FromPath(folder / "base.dat");
  WriteWholeFile(folder / "base.dat", MakeListing(10, "Old"));
  FakeTransport transport;
  for (const char* origin : {"", "http://mirror"}) {
    transport.agents.clear();
#ifdef _WIN32
    _putenv_s("VENMARK_IEEE_ORIGIN", origin);
#else
    ::setenv("VENMARK_IEEE_ORIGIN", origin, 1);
#endif
    const UpdateSources expected =
        origin[0] == '\0' ? IeeeSources() : IeeeSources(origin);
    transport.answers.clear();
    transport.answers[expected[ListingKind::kMaL]] = {200,
                                                      MakeListing(10, "New")};
    EXPECT_EQ(RunUpdate({listing, std::nullopt, &transport}, {}).status,
              UpdateStatus::kUpdated)
        << origin;
  }
  // No other test meets the mirror.
#ifdef _WIN32
  _putenv_s("VENMARK_IEEE_ORIGIN", "");
#else
  ::unsetenv("VENMARK_IEEE_ORIGIN");
#endif
}

// The folder of a listing the user named is never made: a typo must not
// leave a tree of folders behind.
TEST(UpdateFlowTest, MakesNoFolderForANamedListing) {
  const TestFolder folder;
  const auto missing = folder / "typo" / "base.dat";
  FakeTransport transport;
  const UpdateSources sources = IeeeSources("http://mirror");
  transport.answers[sources[ListingKind::kMaL]] = {200, MakeListing(10)};
  const UpdateResult result =
      RunUpdate({Utf8FromPath(missing), sources, &transport}, {});
  EXPECT_EQ(result.status, UpdateStatus::kFailed);
  EXPECT_NE(text::UpdateFailed(result.problem).find("папка не найдена"),
            std::string::npos)
      << text::UpdateFailed(result.problem);
  EXPECT_FALSE(std::filesystem::exists(folder / "typo"));
}

}  // namespace
}  // namespace venmark
