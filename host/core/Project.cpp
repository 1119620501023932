/*
 * Holds the objects of an open show and hands them to plug-ins through getters that put a new
 * reference in the caller's pointer and do nothing when that pointer is null. ShellList keeps
 * three containers in step: items_ and serials_ share positions, while index_ gives each shell its
 * number of entries and the serial of the first one. SetSite and SetSiteSize renew the picture's
 * hash and then refill the plan record, so viewers meet the two together.
 */
#include "core/Project.h"

#include <algorithm>

namespace skylance {

ShellModel::ShellModel(const QString& name, TColor color) {
  SetName(name);
  SetColor(color);
}

void ShellModel::SetName(const QString& name) {
  name_ = name;
  QByteArray bytes = name.toUtf8();
  if (bytes.size() > qsizetype(ShellModelRecord::NameCapacity)) {
    // A UTF-8 continuation byte has the top bits 10. If a two-byte character fills bytes 254 and
    // 255, cut starts at 255, on its second byte, and moves to 254, so the character is left out
    // whole.
    qsizetype cut = qsizetype(ShellModelRecord::NameCapacity);
    // Step back over continuation bytes so that no character is split.
    while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80) --cut;
    bytes.truncate(cut);
  }
  ShellModelRecord::WriteName(record_, bytes.toStdString());
}

Shell::Shell(ShellModel* model) : model_(model) {}

void Shell::GetModel(IShellModel** model) {
  if (!model) return;
  *model = NewRef<IShellModel>(model_.Get());
}

void ShellList::Get(int32_t index, IShell** shell) {
  if (!shell) return;
  *shell = (index >= 0 && size_t(index) < items_.size()) ? NewRef(items_[size_t(index)].Get()) : nullptr;
}

void ShellList::Add(IShell* shell) {
  if (!shell) return;
  if (unique_ && index_.contains(shell)) return;
  Append(shell);
}

void ShellList::Append(IShell* shell) {
  // Serials only grow, even across Clear, so serials_ stays ascending and IndexOf can search it by
  // halves.
  const uint64_t serial = nextSerial_++;
  items_.emplace_back(shell);
  serials_.push_back(serial);
  IndexEntry& entry = index_[shell];
  if (entry.count++ == 0) entry.firstSerial = serial;
}

int32_t ShellList::IndexOf(IShell* shell) {
  if (!shell) return -1;
  auto it = index_.find(shell);
  if (it == index_.end()) return -1;
  // Removals leave gaps: with serials 0, 2 and 5, a first serial of 2 is found at position 1.
  auto at = std::lower_bound(serials_.begin(), serials_.end(), it->second.firstSerial);
  return int32_t(at - serials_.begin());
}

void ShellList::Remove(IShell* shell) {
  const int32_t i = IndexOf(shell);
  if (i < 0) return;
  items_.erase(items_.begin() + i);
  serials_.erase(serials_.begin() + i);
  auto it = index_.find(shell);
  if (--it->second.count == 0) {
    index_.erase(it);
    return;
  }
  // Of the entries A, B, A with serials 0, 1, 2, removing A leaves B, A with 1, 2, and A's first
  // serial becomes 2. The search starts at i because no earlier entry holds the shell.
  for (size_t j = size_t(i); j < items_.size(); ++j)
    if (items_[j].Get() == shell) {
      it->second.firstSerial = serials_[j];
      break;
    }
}

IShell* ShellList::At(int index) const {
  return (index >= 0 && size_t(index) < items_.size()) ? items_[size_t(index)].Get() : nullptr;
}

void ShellList::Clear() {
  items_.clear();
  serials_.clear();
  index_.clear();
}

void ShellList::RetainOnly(ShellList& keep) {
  items_.erase(std::remove_if(items_.begin(), items_.end(), [&keep](const ComPtr<IShell>& s) {
                 return keep.IndexOf(s.Get()) < 0;
               }),
               items_.end());
  RebuildIndex();
}

void ShellList::RebuildIndex() {
  // The entries are moved out first, since Clear would release them before Append takes its own
  // references.
  std::vector<ComPtr<IShell>> items = std::move(items_);
  Clear();
  for (const ComPtr<IShell>& shell : items) Append(shell.Get());
}

void SitePicture::SetImage(const QImage& image) {
  image_ = image;
  Touch();
}

void SitePicture::Touch() {
  // A serial number: it changes at every change and never comes back to 0,
  // which viewers take for "no picture yet".
  ++serial_;
  if (serial_ == 0 || int32_t(serial_) == 0) serial_ = 1;
  hash_ = int32_t(serial_);
}

Project::Project()
    : shells_(MakeCom<ShellList>(false)),
      editMode_(MakeCom<EditMode>()),
      picture_(MakeCom<SitePicture>()),
      data_(MakeCom<DataFile>()) {
  UpdateSitePlan();
}

void Project::GetShells(IShellList** shells) {
  if (shells) *shells = NewRef<IShellList>(shells_.Get());
}

void Project::GetEditMode(IEditMode** editMode) {
  if (editMode) *editMode = NewRef<IEditMode>(editMode_.Get());
}

ShellModel* Project::AddModel(const QString& name, TColor color) {
  models_.push_back(MakeCom<ShellModel>(name, color));
  return models_.back().Get();
}

Shell* Project::AddShell(ShellModel* model, double x, double y, double tilt, double rotation) {
  auto shell = MakeCom<Shell>(model);
  shell->SetX(x);
  shell->SetY(y);
  shell->SetTilt(tilt);
  shell->SetRotation(rotation);
  shells_->Add(shell.Get());
  return shell.Get();
}

// Null for an index out of range and for an entry that is not a Shell, as Add takes any IShell.
Shell* Project::ShellAt(int index) const { return dynamic_cast<Shell*>(shells_->At(index)); }

int Project::ModelIndex(const ShellModel* model) const {
  for (size_t i = 0; i < models_.size(); ++i)
    if (models_[i].Get() == model) return int(i);
  return -1;
}

void Project::SetSite(const SiteSettings& site, const QImage& picture) {
  site_ = site;
  picture_->SetImage(picture);
  UpdateSitePlan();
}

void Project::SetSiteSize(int32_t size) {
  site_.Size = size;
  picture_->Touch();
  UpdateSitePlan();
}

void Project::UpdateSitePlan() {
  // Refilled in place, so the address that GetSitePlan gave out stays good.
  sitePlan_ = TSitePlan{};
  sitePlan_.Picture = picture_.Get();
  sitePlan_.Size = site_.Size;
  sitePlan_.PictureX = site_.PictureX;
  sitePlan_.PictureY = site_.PictureY;
  sitePlan_.PictureRotation = site_.PictureRotation;
  sitePlan_.PictureWidth = site_.PictureWidth;
  sitePlan_.PictureHeight = site_.PictureHeight;
}

void Project::Clear() {
  shells_->Clear();
  models_.clear();
  editMode_->SetActive(false);
  editable_ = true;
  data_->Clear();
  SetSite(SiteSettings{}, QImage());
}

}  // namespace skylance
