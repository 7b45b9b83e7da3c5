/*
 * Forwards each call to the image table singleton or the embedded pictures, so the skins need
 * neither header; loadSkin creates the table when needed.
 */
#include "look/skin/skin_image_access.h"

#include "look/images/embedded_skin_images.h"
#include "look/images/skin_image_mgr.h"

namespace skin_images {

void loadSkin(const juce::String& folder) { CSkinImageMgr::getInstance()->loadSkin(folder); }

void releaseTable() { CSkinImageMgr::deleteInstance(); }

juce::Image embedded(int style, int id) { return loadEmbeddedSkinImage(style, id); }

}  // namespace skin_images
