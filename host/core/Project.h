#pragma once
// The show: shells and their models, the site plan with its picture, the edit
// mode and the data file that plug-ins keep their sections in.

#include <QImage>
#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ComObject.h"
#include "core/DataFile.h"
#include "host/ProjectInterfaces.h"

namespace skylance {

class ShellModel final : public ComObject<IShellModel> {
 public:
  ShellModel(const QString& name, TColor color);
  void* GetData() override { return record_; }

  QString Name() const { return name_; }
  // The record holds the name as UTF-8, cut at a character boundary to its 255 bytes.
  void SetName(const QString& name);
  TColor Color() const { return ShellModelRecord::ReadColor(record_); }
  void SetColor(TColor color) { ShellModelRecord::WriteColor(record_, color); }

 private:
  QString name_;
  alignas(8) unsigned char record_[ShellModelRecord::Size] = {};
};

class Shell final : public ComObject<IShell> {
 public:
  explicit Shell(ShellModel* model);
  void* GetData() override { return record_; }
  void GetModel(IShellModel** model) override;

  // The record is the truth: plug-ins write it in place.
  double X() const { return ShellRecord::ReadDouble(record_, ShellRecord::OffsetX); }
  double Y() const { return ShellRecord::ReadDouble(record_, ShellRecord::OffsetY); }
  double Tilt() const { return ShellRecord::ReadDouble(record_, ShellRecord::OffsetTilt); }
  double Rotation() const { return ShellRecord::ReadDouble(record_, ShellRecord::OffsetRotation); }
  void SetX(double v) { ShellRecord::WriteDouble(record_, ShellRecord::OffsetX, v); }
  void SetY(double v) { ShellRecord::WriteDouble(record_, ShellRecord::OffsetY, v); }
  void SetTilt(double v) { ShellRecord::WriteDouble(record_, ShellRecord::OffsetTilt, v); }
  void SetRotation(double v) { ShellRecord::WriteDouble(record_, ShellRecord::OffsetRotation, v); }
  ShellModel* Model() const { return model_.Get(); }
  void SetModel(ShellModel* model) { model_ = ComPtr<ShellModel>(model); }

 private:
  ComPtr<ShellModel> model_;
  alignas(8) unsigned char record_[ShellRecord::Size] = {};
};

// A list of counted shell references. A unique list (the selection) holds
// each shell once: adding a shell it holds changes nothing. IndexOf goes
// through a hash of the shells and a binary search over entry serial
// numbers, so that plug-ins asking for thousands of shells stay linear.
class ShellList final : public ComObject<IShellList> {
 public:
  explicit ShellList(bool unique = false) : unique_(unique) {}

  // IShellList. Get of an index out of range gives null; Add of null and
  // Remove of an absent shell do nothing; Remove drops the first occurrence.
  int32_t Count() override { return int32_t(items_.size()); }
  void Get(int32_t index, IShell** shell) override;
  void Add(IShell* shell) override;
  int32_t IndexOf(IShell* shell) override;
  void Remove(IShell* shell) override;

  IShell* At(int index) const;
  int Size() const { return int(items_.size()); }
  void Clear();
  // Drops every entry that is not in keep (shells that left the project).
  void RetainOnly(ShellList& keep);

 private:
  struct IndexEntry {
    uint64_t firstSerial = 0;  // serial of the shell's first entry
    int32_t count = 0;         // entries of the shell
  };
  void Append(IShell* shell);
  void RebuildIndex();

  std::vector<ComPtr<IShell>> items_;
  std::vector<uint64_t> serials_;  // ascending: entries keep their order
  std::unordered_map<const IShell*, IndexEntry> index_;
  uint64_t nextSerial_ = 0;
  bool unique_;
};

class EditMode final : public ComObject<IEditMode> {
 public:
  bool IsActive() override { return active_; }
  void SetActive(bool active) { active_ = active; }

 private:
  bool active_ = false;
};

class SitePicture final : public ComObject<ISitePicture> {
 public:
  // A pointer to the QImage (a null image while there is no picture).
  THostBitmap GetBitmapHandle() override { return &image_; }
  int32_t GetHash() override { return hash_; }

  const QImage& Image() const { return image_; }
  void SetImage(const QImage& image);
  // A new hash, e.g. when the picture's placement changed.
  void Touch();

 private:
  QImage image_;
  int32_t hash_ = 0;
  uint32_t serial_ = 0;
};

// Site placement as the project file keeps it.
struct SiteSettings {
  int32_t Size = 200;            // metres, side of the square site
  float PictureX = 0;            // reference point, metres
  float PictureY = 0;
  float PictureRotation = 0;     // radians
  int32_t PictureWidth = 0;      // as the site-plan record gives them
  int32_t PictureHeight = 0;
  QString PictureFile;           // absolute path, empty for none
  // The show's length as the user set it, ms; 0: as long as the plug-ins'
  // content (Host::ShowLength). Kept with the site: saved, undone and
  // compared like it.
  int32_t ShowLength = 0;
};

class Project final : public ComObject<IProject> {
 public:
  Project();

  // IProject
  bool IsEditable() override { return editable_; }
  void GetShells(IShellList** shells) override;
  void GetEditMode(IEditMode** editMode) override;
  TSitePlan* GetSitePlan() override { return &sitePlan_; }

  // Host side.
  void SetEditable(bool editable) { editable_ = editable; }
  bool EditModeActive() const { return editMode_->IsActive(); }
  void SetEditModeActive(bool active) { editMode_->SetActive(active); }

  ShellList* Shells() const { return shells_.Get(); }
  const std::vector<ComPtr<ShellModel>>& Models() const { return models_; }
  ShellModel* AddModel(const QString& name, TColor color);
  // The models as they were (an undo puts the same objects back).
  void SetModels(std::vector<ComPtr<ShellModel>> models) { models_ = std::move(models); }
  Shell* AddShell(ShellModel* model, double x, double y, double tilt = 0, double rotation = 0);
  Shell* ShellAt(int index) const;
  int ModelIndex(const ShellModel* model) const;

  // Every change of the site gives the picture a new hash, so that viewers
  // reread the placement together with the picture.
  const SiteSettings& Site() const { return site_; }
  void SetSite(const SiteSettings& site, const QImage& picture);
  void SetSiteSize(int32_t size);
  void SetShowLength(int32_t ms) { site_.ShowLength = ms; }
  SitePicture* Picture() const { return picture_.Get(); }

  DataFile* Data() const { return data_.Get(); }

  // Empties shells, models, site, data file; edit mode off, editable on.
  void Clear();

 private:
  void UpdateSitePlan();

  bool editable_ = true;
  ComPtr<ShellList> shells_;
  std::vector<ComPtr<ShellModel>> models_;
  ComPtr<EditMode> editMode_;
  ComPtr<SitePicture> picture_;
  ComPtr<DataFile> data_;
  SiteSettings site_;
  TSitePlan sitePlan_{};
};

}  // namespace skylance
