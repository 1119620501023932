// The layout that the plug-in relies on: vtable entries, record offsets, text.

#include <gtest/gtest.h>

#include <cstring>

#include "core/Project.h"
#include "host/DataFileInterfaces.h"
#include "host/EditorInterfaces.h"
#include "host/EventsConst.h"
#include "host/ProjectInterfaces.h"
#include "host/Scene3DInterfaces.h"
#include "host/ShellInterfaces.h"
#include "host/SystemInterfaces.h"
#include "host/WideStrings.h"

namespace {

// In the Itanium C++ ABI a pointer to a virtual member function holds
// 1 + the byte offset of its vtable entry.
template <class F>
size_t EntryOf(F pmf) {
  // An Itanium member function pointer takes two words, the function part and an adjustment of
  // this. An ABI with another size stops the build here, before the first word could be misread.
  static_assert(sizeof(F) == 2 * sizeof(void*));
  uintptr_t raw;
  // Copies the first word alone, since a member function pointer has no cast to an integer.
  std::memcpy(&raw, &pmf, sizeof raw);
  // With 8-byte pointers, entry 3 is held as 1 + 3 * 8 = 25: the remainder 1 passes the check, and
  // (25 - 1) / 8 gives back 3.
  EXPECT_EQ(raw % sizeof(void*), 1u) << "not a virtual function";
  return (raw - 1) / sizeof(void*);
}

// One row of the vtable check: actual is worked out from the header by EntryOf, expected is
// written by hand, and the name serves the failure message.
struct Entry {
  const char* name;
  size_t actual;
  size_t expected;
};

// Entries count from the root, so IInterface takes 0 to 2 and the first operation an interface
// adds itself is 3. Adding, removing or moving a virtual function shifts those declared after it,
// so a sampled late entry such as ISystem::GetProject at 58 also guards the ones before it.
TEST(Contract, EveryOperationSitsAtItsEntry) {
  const Entry entries[] = {
      {"IInterface::QueryInterface", EntryOf(&IInterface::QueryInterface), 0},
      {"IInterface::AddRef", EntryOf(&IInterface::AddRef), 1},
      {"IInterface::Release", EntryOf(&IInterface::Release), 2},
      {"ISystem::GetMode", EntryOf(&ISystem::GetMode), 3},
      {"ISystem::GetLanguageID", EntryOf(&ISystem::GetLanguageID), 7},
      {"ISystem::IsSuspended", EntryOf(&ISystem::IsSuspended), 9},
      {"ISystem::GetRootFolder", EntryOf(&ISystem::GetRootFolder), 10},
      {"ISystem::GetApplicationHandle", EntryOf(&ISystem::GetApplicationHandle), 30},
      {"ISystem::GetSystemIniFileName", EntryOf(&ISystem::GetSystemIniFileName), 32},
      {"ISystem::GetStyleManager", EntryOf(&ISystem::GetStyleManager), 46},
      {"ISystem::GetEventManager", EntryOf(&ISystem::GetEventManager), 47},
      {"ISystem::GetWindowHost", EntryOf(&ISystem::GetWindowHost), 48},
      {"ISystem::GetEditor", EntryOf(&ISystem::GetEditor), 57},
      {"ISystem::GetProject", EntryOf(&ISystem::GetProject), 58},
      {"IEventManager::Subscribe", EntryOf(&IEventManager::Subscribe), 3},
      {"IEventManager::Send", EntryOf(&IEventManager::Send), 5},
      {"IWindowHost::GetCommandHost", EntryOf(&IWindowHost::GetCommandHost), 5},
      {"IWindowHost::CreatePluginWindow", EntryOf(&IWindowHost::CreatePluginWindow), 6},
      {"ICommandHost::GetCommandGroup", EntryOf(&ICommandHost::GetCommandGroup), 35},
      {"ICommandGroup::AddCommand", EntryOf(&ICommandGroup::AddCommand), 19},
      {"IPluginWindow::GetHandle", EntryOf(&IPluginWindow::GetHandle), 3},
      {"IPluginWindow::GetWidth", EntryOf(&IPluginWindow::GetWidth), 14},
      {"IPluginWindow::GetHeight", EntryOf(&IPluginWindow::GetHeight), 15},
      {"IPluginWindow::SetCaption", EntryOf(&IPluginWindow::SetCaption), 22},
      {"IPluginWindow::IsVisible", EntryOf(&IPluginWindow::IsVisible), 24},
      {"IPluginWindow::Show", EntryOf(&IPluginWindow::Show), 25},
      {"IStyleManager::GetStyleFileName", EntryOf(&IStyleManager::GetStyleFileName), 5},
      {"IStyleManager::RegisterColor", EntryOf(&IStyleManager::RegisterColor), 10},
      {"IStyleManager::GetColor", EntryOf(&IStyleManager::GetColor), 11},
      {"IDataFile::ReadInteger", EntryOf(&IDataFile::ReadInteger), 11},
      {"IDataFile::WriteInteger", EntryOf(&IDataFile::WriteInteger), 12},
      {"IDataFile::ReadFloat", EntryOf(&IDataFile::ReadFloat), 13},
      {"IDataFile::WriteFloat", EntryOf(&IDataFile::WriteFloat), 14},
      {"IDataFile::ReadString", EntryOf(&IDataFile::ReadString), 17},
      {"IDataFile::WriteString", EntryOf(&IDataFile::WriteString), 18},
      {"IEditor::GetTimeFormat", EntryOf(&IEditor::GetTimeFormat), 5},
      {"IEditor::GetTimeDigitsOnly", EntryOf(&IEditor::GetTimeDigitsOnly), 7},
      {"IEditor::GetSelection", EntryOf(&IEditor::GetSelection), 14},
      {"IEditor::GetCurrentTime", EntryOf(&IEditor::GetCurrentTime), 16},
      {"IEditor::IsPlaying", EntryOf(&IEditor::IsPlaying), 26},
      {"IProject::IsEditable", EntryOf(&IProject::IsEditable), 24},
      {"IProject::GetShells", EntryOf(&IProject::GetShells), 29},
      {"IProject::GetEditMode", EntryOf(&IProject::GetEditMode), 30},
      {"IProject::GetSitePlan", EntryOf(&IProject::GetSitePlan), 31},
      {"IEditMode::IsActive", EntryOf(&IEditMode::IsActive), 20},
      {"ISitePicture::GetBitmapHandle", EntryOf(&ISitePicture::GetBitmapHandle), 13},
      {"ISitePicture::GetHash", EntryOf(&ISitePicture::GetHash), 15},
      {"IShellList::Count", EntryOf(&IShellList::Count), 5},
      {"IShellList::Get", EntryOf(&IShellList::Get), 6},
      {"IShellList::Add", EntryOf(&IShellList::Add), 8},
      {"IShellList::IndexOf", EntryOf(&IShellList::IndexOf), 11},
      {"IShellList::Remove", EntryOf(&IShellList::Remove), 12},
      {"IShell::GetData", EntryOf(&IShell::GetData), 3},
      {"IShell::GetModel", EntryOf(&IShell::GetModel), 4},
      {"IShellModel::GetData", EntryOf(&IShellModel::GetData), 14},
  };
  // EXPECT rather than ASSERT, so that one run lists the whole set of shifted entries; the pattern
  // of the shifts shows where the declaration order went wrong.
  for (const Entry& e : entries) EXPECT_EQ(e.actual, e.expected) << e.name;
}

// The bytes a Windows host puts in memory for these identifiers, written out by
// hand: the first three fields little-endian, the last eight bytes as written.
struct GuidBytes {
  const char* name;
  TGUID guid;
  // In memory order, not in the order of the printed identifier: evSetCamera begins A4 AC 44 20,
  // which is the 32-bit field 0x2044ACA4.
  uint8_t bytes[16];
};

// Events are told apart by these 16 bytes, so a field typed in the wrong byte order would give an
// identifier that matches nothing on the other side.
TEST(Contract, EventIdentifiersHaveTheWindowsByteLayout) {
  const GuidBytes cases[] = {
      {"evSetCamera", evSetCamera,
       {0xA4, 0xAC, 0x44, 0x20, 0xC8, 0x59, 0x49, 0x4E, 0x9C, 0x83, 0x36, 0x46, 0x00, 0xE1, 0x22, 0x4B}},
      {"evGetCamera", evGetCamera,
       {0xBC, 0x9D, 0x18, 0xB3, 0xD2, 0x6A, 0x81, 0x43, 0x92, 0x19, 0x1A, 0x9F, 0x43, 0xC8, 0x81, 0xAF}},
      {"evSystemInitialized", evSystemInitialized,
       {0x5B, 0xAD, 0xF4, 0xC5, 0x38, 0xDD, 0xF1, 0x4D, 0xBE, 0xCE, 0x2D, 0xB7, 0x96, 0x18, 0xB0, 0xD9}},
      {"evEditorTimeLineChanged", evEditorTimeLineChanged,
       {0x95, 0x7F, 0xAE, 0xC0, 0xC6, 0xD7, 0xF9, 0x41, 0xA9, 0xB2, 0x30, 0x86, 0x65, 0x26, 0x30, 0xA4}},
      {"evMoveQuery", evMoveQuery,
       {0x13, 0xA8, 0xCB, 0x40, 0xA3, 0xF7, 0x44, 0x48, 0x86, 0x20, 0x46, 0x41, 0x84, 0xFE, 0xF8, 0x73}},
      {"evSetPreviewOverlay", evSetPreviewOverlay,
       {0x0E, 0x59, 0xCB, 0x01, 0xC8, 0x52, 0xEA, 0x4D, 0x8E, 0x07, 0x26, 0x0C, 0x5D, 0xAE, 0x30, 0x4A}},
  };
  for (const GuidBytes& c : cases) {
    // The raw bytes are compared, not the fields: equal fields would not show how they lie in
    // memory.
    uint8_t actual[16];
    std::memcpy(actual, &c.guid, sizeof actual);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(actual[i], c.bytes[i]) << c.name << " byte " << i;
  }
}

// The two vectors are six floats in a row from byte 256, and 256 + 6 * 4 = 280 is the whole
// record, so there is no padding between them or at the end.
TEST(Contract, CameraRecordOffsets) {
  TCamera camera{};
  camera.Position = {1.5f, 2.5f, 3.5f};
  camera.Target = {-4.0f, 5.0f, -6.0f};
  const auto* bytes = reinterpret_cast<const unsigned char*>(&camera);
  float f[6];
  // f[0] to f[2] are Position and f[3] to f[5] are Target; checking both ends of each vector
  // catches a swap as well as a gap.
  std::memcpy(f, bytes + 256, sizeof f);
  EXPECT_EQ(sizeof(TCamera), 280u);
  EXPECT_FLOAT_EQ(f[0], 1.5f);
  EXPECT_FLOAT_EQ(f[2], 3.5f);
  EXPECT_FLOAT_EQ(f[3], -4.0f);
  EXPECT_FLOAT_EQ(f[5], -6.0f);
}

// The host fills the site-plan record that the plug-in reads in place.
TEST(Contract, SitePlanRecordAtItsOffsets) {
  auto project = skylance::MakeCom<skylance::Project>();
  // The fields get values that differ from one another, so two of them exchanged in the record
  // cannot pass.
  skylance::SiteSettings site;
  site.Size = 321;
  site.PictureX = 12.25f;
  site.PictureY = -7.5f;
  site.PictureRotation = 0.75f;
  site.PictureWidth = 640;
  site.PictureHeight = 480;
  project->SetSite(site, QImage(4, 3, QImage::Format_RGB32));
  // Read through raw bytes on purpose: using the record's own field names would pass whatever
  // their offsets were.
  const auto* bytes = reinterpret_cast<const unsigned char*>(project->GetSitePlan());
  int32_t i;
  float f;
  ISitePicture* picture;
  // The record starts with the picture's interface pointer itself. The numbers follow from byte
  // 16, and PictureX at 20 and PictureY at 28 are not neighbours: the four bytes between them are
  // not checked here.
  std::memcpy(&picture, bytes + 0, sizeof picture);
  EXPECT_EQ(picture, project->Picture());
  std::memcpy(&i, bytes + 16, 4);
  EXPECT_EQ(i, 321);
  std::memcpy(&f, bytes + 20, 4);
  EXPECT_EQ(f, 12.25f);
  std::memcpy(&f, bytes + 28, 4);
  EXPECT_EQ(f, -7.5f);
  std::memcpy(&f, bytes + 32, 4);
  EXPECT_EQ(f, 0.75f);
  std::memcpy(&i, bytes + 36, 4);
  EXPECT_EQ(i, 640);
  std::memcpy(&i, bytes + 40, 4);
  EXPECT_EQ(i, 480);
  // The bitmap handle is a pointer to a QImage. Its 4 by 3 size differs from the 640 by 480 in the
  // record, which shows that the record keeps the size from the settings, not the image's own.
  const auto* image = static_cast<const QImage*>(picture->GetBitmapHandle());
  EXPECT_EQ(image->size(), QSize(4, 3));
}

TEST(Contract, ShellAndModelRecordsAtTheirOffsets) {
  auto project = skylance::MakeCom<skylance::Project>();
  skylance::ShellModel* model = project->AddModel(QStringLiteral("Комета 30 мм"), RGBColor(1, 2, 3));
  // The numbers are exact in binary, so the comparisons below can use plain equality on doubles.
  skylance::Shell* shell = project->AddShell(model, 1.25, -2.5, 0.125, 3.0);
  const auto* rec = static_cast<const unsigned char*>(shell->GetData());
  const std::pair<size_t, double> fields[] = {{265, 1.25}, {281, -2.5}, {289, 0.125}, {297, 3.0}};
  for (const auto& [offset, value] : fields) {
    double d;
    // The offsets are odd, so these doubles are not aligned; memcpy reads them where a cast to a
    // double pointer would be undefined.
    std::memcpy(&d, rec + offset, sizeof d);
    EXPECT_EQ(d, value) << "offset " << offset;
  }
  // Writes in place (as the plug-in does) are what the host sees.
  double moved = 42.5;
  // GetData has to give the live record and not a copy, or this write at byte 265 would be lost
  // and X() would still return 1.25.
  std::memcpy(static_cast<unsigned char*>(shell->GetData()) + 265, &moved, sizeof moved);
  EXPECT_EQ(shell->X(), 42.5);

  const auto* m = static_cast<const unsigned char*>(model->GetData());
  const QByteArray utf8 = QStringLiteral("Комета 30 мм").toUtf8();
  // The name is stored with its length in byte 5 and the text from byte 6. The length counts UTF-8
  // bytes, not characters: this name has 12 characters and takes 20 bytes.
  EXPECT_EQ(m[5], utf8.size());
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(m + 6), m[5]), utf8);
  TColor c;
  std::memcpy(&c, m + 286, sizeof c);
  EXPECT_EQ(c, RGBColor(1, 2, 3));

  IShellModel* got = nullptr;
  // GetModel hands out a counted reference, which is why the test releases it after comparing the
  // pointers.
  shell->GetModel(&got);
  EXPECT_EQ(got, model);
  got->Release();
}

TEST(Contract, LongModelNameIsCutAtACharacterBoundary) {
  auto model = skylance::MakeCom<skylance::ShellModel>(QString(200, QChar(0x0416)), clRed);  // 400 bytes of UTF-8
  const auto* m = static_cast<const unsigned char*>(model->GetData());
  // The length field is a single byte, so a name can have at most 255 bytes.
  EXPECT_EQ(m[5], 254);  // 127 two-byte characters, not 255 bytes with half a character
  EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(m + 6), m[5]), QString(127, QChar(0x0416)));
  // The colour lies behind the name in the same record, at byte 286; it must come through a name
  // that had to be cut.
  EXPECT_EQ(model->Color(), clRed);
}

TEST(Contract, WideStringRoundTrips) {
  const QString texts[] = {QString(), QStringLiteral("Управление камерой"), QString::fromUtf8("камера \xF0\x9F\x8E\x86 салют"),
                           QStringLiteral("A")};
  for (const QString& text : texts) {
    WideString w(text);
    // Length counts UTF-16 code units, as QString::size does, so the two agree even for the text
    // with the firework character.
    EXPECT_EQ(w.Length(), uint32_t(text.size())) << text.toStdString();
    EXPECT_EQ(w.ToQString(), text);
    if (!text.isEmpty()) {
      uint32_t bytes;
      // A BSTR points at its first character, and the four bytes before it hold the length in
      // bytes without the final zero: 2 for "A".
      std::memcpy(&bytes, reinterpret_cast<const char*>(w.Bstr()) - 4, 4);
      EXPECT_EQ(bytes, uint32_t(text.size() * 2));
      EXPECT_EQ(w.Bstr()[w.Length()], u'\0');
    } else {
      // The empty text is held as a null BSTR, so there is no length in front of it to read; hence
      // the separate branch.
      EXPECT_EQ(w.Bstr(), nullptr);
    }
    WideString copy = w;
    // The copy is detached and w is left alone; TakeBstr turns the detached string into a QString.
    EXPECT_EQ(TakeBstr(copy.Detach()), text);
  }
  // The surrogate pair stays two code units.
  EXPECT_EQ(WideString(QString::fromUtf8("\xF0\x9F\x8E\x86")).Length(), 2u);
}

TEST(Contract, QueryInterfaceAnswersTheRootAndItsOwnInterface) {
  auto project = skylance::MakeCom<skylance::Project>();
  void* out = nullptr;
  ASSERT_EQ(project->QueryInterface(skylance::InterfaceId<IInterface>::value, &out), S_OK);
  // The pointer comes back as void* and is cast again below without any adjustment, so it must be
  // exactly the address of the IProject part.
  EXPECT_EQ(out, static_cast<IProject*>(project.Get()));
  // One reference from MakeCom and one added by QueryInterface. Each successful query in this test
  // is paired with a Release, which is what brings the count back to 1 at the end.
  EXPECT_EQ(project->RefCount(), 2u);
  static_cast<IInterface*>(out)->Release();
  ASSERT_EQ(project->QueryInterface(skylance::InterfaceId<IProject>::value, &out), S_OK);
  static_cast<IInterface*>(out)->Release();
  // At this point out still holds the pointer from the last query, so the null check after it
  // proves that a refused query clears it. The count of 1 shows that the refusal added no
  // reference.
  EXPECT_EQ(project->QueryInterface(skylance::InterfaceId<IEditor>::value, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(project->RefCount(), 1u);
}

TEST(Contract, ShellListsSurviveWhileReferenced) {
  IShellList* shells = nullptr;
  {
    // The project's own reference ends with this block, so from there on the list lives by the
    // reference that GetShells gave, and the shell must live with it.
    auto project = skylance::MakeCom<skylance::Project>();
    project->AddShell(project->AddModel("M", clRed), 1, 2);
    project->GetShells(&shells);
  }
  ASSERT_NE(shells, nullptr);
  EXPECT_EQ(shells->Count(), 1);
  IShell* shell = nullptr;
  shells->Get(0, &shell);
  ASSERT_NE(shell, nullptr);
  // Goes into the shell's record, not just its pointer: the 2 passed to AddShell must still be
  // there after the project reference is gone.
  EXPECT_EQ(ShellRecord::ReadDouble(shell->GetData(), ShellRecord::OffsetY), 2.0);
  shell->Release();
  // The variable still holds the shell released above. Get must overwrite it with null, or a
  // caller would go on with a stale pointer; with one shell in the list, index 1 is the first one
  // past the end.
  shells->Get(1, &shell);
  EXPECT_EQ(shell, nullptr) << "an index out of range gives null";
  shells->Release();
}

}  // namespace
