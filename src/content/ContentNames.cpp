/*
 * Registers car templates and level pictures by name; traffic comes after the player cars and wins
 * a shared name.
 */
#include "content/ContentNames.h"

#include "content/CarTemplates.h"
#include "content/LevelThumbnails.h"
#include "content/TrafficTemplates.h"

namespace sd {

void AddContentTemplates(LevelsAssetNames& names) {
    for (TemplateRef& t : MakeCarTemplates()) names.templates[t->Name()] = t;
    for (TemplateRef& t : MakeTrafficTemplates()) names.templates[t->Name()] = t;
    AddLevelThumbnails(names);
}

}  // namespace sd
