/*
 * Turns the live show into images for undo and puts them back. SaveIntoScratch collects the
 * plug-ins' sections in a copy of the data file; TakeShowImage then reads such a file and the
 * project, and for a part whose content equals that of the previous image it hands out the
 * previous pointer. SameAs and SummarizeStep build on this and compare pointers first.
 * PutShowImage goes the other way and replaces the site, the models and the shell list only where
 * they differ.
 */
#include "core/ShowImage.h"

#include <cstring>

#include "core/EventManager.h"
#include "core/System.h"
#include "host/EventsConst.h"
#include "host/ProjectInterfaces.h"

namespace skylance {

namespace {

// Bit for bit: a NaN written by a plug-in is still the same NaN.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameSettings(const SiteSettings& a, const SiteSettings& b) {
  return a.Size == b.Size && SameBits(a.PictureX, b.PictureX) && SameBits(a.PictureY, b.PictureY) &&
         SameBits(a.PictureRotation, b.PictureRotation) && a.PictureWidth == b.PictureWidth &&
         a.PictureHeight == b.PictureHeight && a.PictureFile == b.PictureFile && a.ShowLength == b.ShowLength;
}

// The picture is compared by its cache key, not its pixels: copies of one QImage share the key,
// while the same file loaded again gets a new one and counts as a change.
bool SameSite(const SiteImage& a, const SiteImage& b) {
  return SameSettings(a.Site, b.Site) && a.Picture.cacheKey() == b.Picture.cacheKey() && a.Models == b.Models;
}

// Since bits are compared, 0.0 and -0.0 count as different values.
bool SameShell(const ShellImage& a, const ShellImage& b) {
  return a.Object == b.Object && a.Model == b.Model && SameBits(a.X, b.X) && SameBits(a.Y, b.Y) &&
         SameBits(a.Tilt, b.Tilt) && SameBits(a.Rotation, b.Rotation);
}

ShellImage ImageOf(IShell* shell) {
  ShellImage out;
  out.Object = ComPtr<IShell>(shell);
  // Only the host's own Shell has a model to read. For another IShell the model stays null, which
  // PutShowImage takes as "leave the model alone".
  if (auto* own = dynamic_cast<Shell*>(shell)) out.Model = ComPtr<ShellModel>(own->Model());
  const void* record = shell->GetData();
  out.X = ShellRecord::ReadDouble(record, ShellRecord::OffsetX);
  out.Y = ShellRecord::ReadDouble(record, ShellRecord::OffsetY);
  out.Tilt = ShellRecord::ReadDouble(record, ShellRecord::OffsetTilt);
  out.Rotation = ShellRecord::ReadDouble(record, ShellRecord::OffsetRotation);
  return out;
}

std::shared_ptr<const SiteImage> TakeSite(const Project& project, const ShowImage* previous) {
  auto site = std::make_shared<SiteImage>();
  site->Site = project.Site();
  site->Picture = project.Picture()->Image();
  site->Models = project.Models();
  if (previous && previous->Site && SameSite(*site, *previous->Site)) return previous->Site;
  return site;
}

// Compared in place with the previous part first: the common case, an edit
// that moved no shell, then builds nothing.
std::shared_ptr<const std::vector<ShellImage>> TakeShells(const Project& project, const ShowImage* previous) {
  ShellList* shells = project.Shells();
  const int count = shells->Size();
  if (previous && previous->Shells && previous->Shells->size() == size_t(count)) {
    const std::vector<ShellImage>& before = *previous->Shells;
    bool same = true;
    for (int i = 0; i < count && same; ++i) {
      IShell* shell = shells->At(i);
      const ShellImage& b = before[size_t(i)];
      // TakeShells puts no null object into a part, so a null entry in the list also ends the
      // comparison here, before GetData is called on it.
      if (b.Object.Get() != shell) {
        same = false;
        break;
      }
      const auto* own = dynamic_cast<Shell*>(shell);
      const void* record = shell->GetData();
      // A shell of another class compares as null, matching the null model ImageOf stored for it.
      same = (own ? own->Model() : nullptr) == b.Model.Get() &&
             SameBits(ShellRecord::ReadDouble(record, ShellRecord::OffsetX), b.X) &&
             SameBits(ShellRecord::ReadDouble(record, ShellRecord::OffsetY), b.Y) &&
             SameBits(ShellRecord::ReadDouble(record, ShellRecord::OffsetTilt), b.Tilt) &&
             SameBits(ShellRecord::ReadDouble(record, ShellRecord::OffsetRotation), b.Rotation);
    }
    if (same) return previous->Shells;
  }
  auto part = std::make_shared<std::vector<ShellImage>>();
  part->reserve(size_t(count));
  for (int i = 0; i < count; ++i)
    if (IShell* shell = shells->At(i)) part->push_back(ImageOf(shell));
  return part;
}

std::vector<std::shared_ptr<const DataFile::SectionBytes>> TakeSections(const DataFile& dataFile,
                                                                        const ShowImage* previous) {
  std::vector<DataFile::SectionBytes> sections = dataFile.SnapshotSections();
  std::vector<std::shared_ptr<const DataFile::SectionBytes>> parts;
  parts.reserve(sections.size());
  for (size_t i = 0; i < sections.size(); ++i) {
    DataFile::SectionBytes& section = sections[i];
    // Sections seldom come and go: the one at the same place is nearly
    // always the one of the same name.
    const std::shared_ptr<const DataFile::SectionBytes>* same = nullptr;
    if (previous && i < previous->Sections.size() && previous->Sections[i]->Name == section.Name)
      same = &previous->Sections[i];
    // Reached when sections were added, removed or reordered. With A, B, C before and B, C now, B
    // is checked against A at place 0, misses, and is found by this search, so its part is still
    // shared.
    if (previous && !same)
      for (const auto& before : previous->Sections)
        if (before->Name == section.Name) same = &before;
    if (same && (*same)->Bytes == section.Bytes) {
      parts.push_back(*same);
      continue;
    }
    parts.push_back(std::make_shared<const DataFile::SectionBytes>(std::move(section)));
  }
  return parts;
}

}  // namespace

// Equal content is not enough: the images must be linked through the previous argument of
// TakeShowImage. The order of the sections counts as well.
bool ShowImage::SameAs(const ShowImage& other) const {
  return Site == other.Site && Shells == other.Shells && Sections == other.Sections;
}

size_t PartBytes(const SiteImage& part) {
  return sizeof part + part.Picture.sizeInBytes() + part.Models.size() * (sizeof(ComPtr<ShellModel>));
}

// Capacity, not size, because reserved but unused elements take memory too.
size_t PartBytes(const std::vector<ShellImage>& part) { return sizeof part + part.capacity() * sizeof(ShellImage); }

size_t PartBytes(const DataFile::SectionBytes& part) {
  return sizeof part + part.Name.capacity() * sizeof(char16_t) + part.Bytes.capacity();
}

ShowImage TakeShowImage(const Project& project, const DataFile& dataFile, const ShowImage* previous) {
  ShowImage image;
  image.Site = TakeSite(project, previous);
  image.Shells = TakeShells(project, previous);
  image.Sections = TakeSections(dataFile, previous);
  return image;
}

// The event has to go out between BeginRewrite and EndRewrite, which mark the span in which a
// written section starts afresh. The saving record is a local, so handlers must not keep its
// address.
void GatherPluginSections(Project& project, DataFile& dataFile, EventManager& events) {
  TevProjectSaving saving{&project, &dataFile};
  dataFile.BeginRewrite();
  events.Send(evProjectSaving, &saving);
  dataFile.EndRewrite();
}

ComPtr<DataFile> SaveIntoScratch(Project& project, EventManager& events) {
  auto scratch = MakeCom<DataFile>();
  // Copied before the plug-ins write, so that sections nobody writes are carried over from the
  // project.
  scratch->CopyFrom(*project.Data());
  GatherPluginSections(project, *scratch, events);
  return scratch;
}

// A null Site or Shells part leaves that side of the project as it is; the sections are handed
// over in every case.
void PutShowImage(const ShowImage& image, Project& project, ShellList& selection) {
  if (image.Site) {
    const SiteImage& site = *image.Site;
    if (!SameSettings(site.Site, project.Site()) || site.Picture.cacheKey() != project.Picture()->Image().cacheKey())
      project.SetSite(site.Site, site.Picture);
    if (site.Models != project.Models()) project.SetModels(site.Models);
  }
  if (image.Shells) {
    ShellList* shells = project.Shells();
    const std::vector<ShellImage>& part = *image.Shells;
    bool sameObjects = size_t(shells->Size()) == part.size();
    // Runs only while the sizes agree, so At stays within the list. The order counts: the same
    // shells in another order cause a refill.
    for (size_t i = 0; i < part.size() && sameObjects; ++i) sameObjects = shells->At(int(i)) == part[i].Object.Get();
    if (!sameObjects) {
      shells->Clear();
      for (const ShellImage& s : part) shells->Add(s.Object.Get());
      // Must follow the refill: checked against the list just after Clear, the whole selection
      // would be dropped.
      selection.RetainOnly(*shells);
    }
    // Done even when the list was left alone, since a step that only moved shells differs in
    // nothing but these values. The model is set first, so the record ends up with the image's
    // numbers whatever SetModel does.
    for (const ShellImage& s : part) {
      if (auto* own = dynamic_cast<Shell*>(s.Object.Get()); own && s.Model && own->Model() != s.Model.Get())
        own->SetModel(s.Model.Get());
      void* record = s.Object->GetData();
      ShellRecord::WriteDouble(record, ShellRecord::OffsetX, s.X);
      ShellRecord::WriteDouble(record, ShellRecord::OffsetY, s.Y);
      ShellRecord::WriteDouble(record, ShellRecord::OffsetTilt, s.Tilt);
      ShellRecord::WriteDouble(record, ShellRecord::OffsetRotation, s.Rotation);
    }
  }
  std::vector<const DataFile::SectionBytes*> sections;
  sections.reserve(image.Sections.size());
  for (const auto& section : image.Sections) sections.push_back(section.get());
  project.Data()->RestoreSections(sections);
}

// Expects after to have been taken with before as its previous image; otherwise equal parts are
// different objects and look changed. Anything that is neither a change of the site part alone nor
// of shell values alone stays ShowChanged.
StepSummary SummarizeStep(const ShowImage& before, const ShowImage& after) {
  StepSummary summary;
  if (before.Site != after.Site && before.Sections == after.Sections && before.Shells == after.Shells) {
    summary.What = StepSummary::SiteChanged;
    return summary;
  }
  if (before.Site != after.Site || before.Sections != after.Sections || !before.Shells || !after.Shells ||
      before.Shells == after.Shells || before.Shells->size() != after.Shells->size())
    return summary;
  int moved = 0;
  for (size_t i = 0; i < after.Shells->size(); ++i) {
    const ShellImage& a = (*before.Shells)[i];
    const ShellImage& b = (*after.Shells)[i];
    // Another object or model at the same place is more than a move, so the whole step falls back
    // to ShowChanged. If all match and two of five shells have a new X, the result is ShellsMoved
    // with Shells = 2.
    if (a.Object != b.Object || a.Model != b.Model) return summary;
    if (!SameShell(a, b)) ++moved;
  }
  summary.What = StepSummary::ShellsMoved;
  summary.Shells = moved;
  return summary;
}

QString NameOfStep(const StepSummary& what, int32_t languageId) {
  // Any language other than English gets the Russian text. That text puts the number after a colon
  // and so needs no separate singular, as the English one does.
  const bool russian = languageId != LanguageEnglish;
  switch (what.What) {
    case StepSummary::ShellsMoved:
      return russian ? QStringLiteral("Переместить или повернуть изделия: %1").arg(what.Shells)
                     : (what.Shells == 1 ? QStringLiteral("Move or turn 1 shell")
                                         : QStringLiteral("Move or turn %1 shells").arg(what.Shells));
    case StepSummary::SiteChanged:
      return russian ? QStringLiteral("Изменить площадку") : QStringLiteral("Change the site");
    case StepSummary::ShowChanged:
      break;
  }
  return russian ? QStringLiteral("Изменить шоу") : QStringLiteral("Change the show");
}

}  // namespace skylance
