#pragma once
// An image of the show for the undo history: what a save would write (the
// shells and their models, the site, and every plug-in's data sections, the
// plug-ins asked through the saving event), without the editor's view (time,
// time format, selection) or the 3D camera.
//
// An image is made of parts that are never changed once taken: the site
// with its models, the shells, and one part per data section. Taking an
// image beside the previous one reuses each part that is equal to it, so
// that the steps of a history share what an edit left alone (the shells
// when only a plug-in's section changed, and the other way round), and two
// images show the same show exactly when their parts are the same objects.

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "core/Project.h"

namespace skylance {

class EventManager;
class ShellList;

// The site and the models, as objects: an undo puts the same models back.
struct SiteImage {
  SiteSettings Site;
  QImage Picture;
  std::vector<ComPtr<ShellModel>> Models;
};

// One shell: the object itself (an undo keeps the plug-ins' and the
// selection's references good), its model and the values plug-ins write.
struct ShellImage {
  ComPtr<IShell> Object;
  ComPtr<ShellModel> Model;  // null for a shell that is not the host's own
  double X = 0, Y = 0, Tilt = 0, Rotation = 0;
};

struct ShowImage {
  std::shared_ptr<const SiteImage> Site;
  std::shared_ptr<const std::vector<ShellImage>> Shells;
  std::vector<std::shared_ptr<const DataFile::SectionBytes>> Sections;  // in the data file's order

  // The same show: every part the same object.
  bool SameAs(const ShowImage& other) const;
};

// How much memory the parts take, each counted once however many images
// share it: the history's size bound.
size_t PartBytes(const SiteImage& part);
size_t PartBytes(const std::vector<ShellImage>& part);
size_t PartBytes(const DataFile::SectionBytes& part);

// Takes the show's image. dataFile holds what a save would write (the
// project's data after the plug-ins wrote into it); parts equal to those of
// previous (may be null) are shared with it.
ShowImage TakeShowImage(const Project& project, const DataFile& dataFile, const ShowImage* previous);

// Sends the saving event with dataFile: each plug-in writes its sections, and a
// section written then holds only what was written in it (keys left out are
// gone); sections nobody writes, those of a plug-in missing here, stay as they were.
void GatherPluginSections(Project& project, DataFile& dataFile, EventManager& events);

// The project's data file as a save would leave it, without changing the
// project: a copy of it with every plug-in's sections written through the
// saving event.
ComPtr<DataFile> SaveIntoScratch(Project& project, EventManager& events);

// Puts the image back into the project: the same models and shell objects
// with their values, the site, and the data file. Shells that left the show
// leave the selection too. Raises no event.
void PutShowImage(const ShowImage& image, Project& project, ShellList& selection);

// What one step changed, in terms the status line can say.
struct StepSummary {
  enum Kind { ShowChanged, ShellsMoved, SiteChanged };
  Kind What = ShowChanged;
  int Shells = 0;  // ShellsMoved: how many shells moved or turned
};
StepSummary SummarizeStep(const ShowImage& before, const ShowImage& after);

// The name the host gives a step no plug-in named, in the host's language.
QString NameOfStep(const StepSummary& what, int32_t languageId);

}  // namespace skylance
