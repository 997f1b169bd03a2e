// What the UI node creation commands do when their delay has passed.
#include <string>

#include "config/presentation.h"
#include "framework/service/Module.h"
#include "scriptapi/ui/UINodeOps.h"
#include "ui/UIManager.h"

namespace {

// Every creation below goes through this one manager, which finds nodes by name; getInstance()
// must return a live one, as the pointer is dereferenced at once.
UIManager& ui() { return *UIManager::getInstance(); }

const char* c(const std::string& s) { return s.c_str(); }

// The settings every full-parameter creation starts with.
void placeNode(const std::string& name, int anchorX, int anchorY, int x, int y, int z)
{
    // Each setter finds the node by its name, so the node has to be created before this is called.
    ui().setAnchorPoint(c(name), anchorX, anchorY);
    // Positions arrive in thousandths of a pixel: 12500 becomes 12.5. The division is the same as
    // in op_SetUINodePos, so a node lands in the same place whichever command the script uses;
    // anchor and z are passed on undivided.
    ui().setUINodePostion(c(name), static_cast<float>(x) / 1000.0f, static_cast<float>(y) / 1000.0f);
    ui().setPosZ(c(name), z);
}

// Two calls because the manager sets one axis at a time: false is x and true is y, the same values
// op_SetScale works out from its axis code.
void scaleNode(const std::string& name, int scaleX, int scaleY)
{
    ui().setScale(c(name), false, scaleX);
    ui().setScale(c(name), true, scaleY);
}

} // namespace

void op_CreateUINodeButton(const std::string& name, const std::string& parent, const std::string& image,
                           const std::string& title, const std::string& font, const int& size)
{
    // An empty name creates nothing; later commands address a node by its name, so a nameless one
    // couldn't be reached.
    if (name.empty())
        return;
    ui().createUINodeButton(c(name), c(parent), c(image), c(title), c(font), static_cast<float>(size));
}

// Takes a style and a font style by name, where op_CreateUINodeButton takes the image and the font
// themselves.
void op_CreateUINodeButtonByResourceTag(const std::string& name, const std::string& parent, const std::string& style,
                                        const std::string& title, const std::string& fontStyle, const int& size)
{
    if (name.empty())
        return;
    ui().createUINodeButtonByResourceTag(c(name), c(parent), c(style), c(title), c(fontStyle),
                                         static_cast<float>(size));
}

// Does in one task what would otherwise take a creation command and a row of setters. The button
// is created first, because every later call looks it up by name; then come place, scale, touch
// behaviour, sprite state, visibility and custom data.
void op_CreateUINodeButtonByResourceTagAllParam(
    const std::string& name, const std::string& parent, const std::string& style, const std::string& title,
    const std::string& fontStyle, const int& size, const int& anchorX, const int& anchorY, const int& x,
    const int& y, const int& z, const int& scaleX, const int& scaleY, const int& priority, const int& dragX,
    const int& dragY, const bool& touchDownNotStopTransfer, const bool& moveNotProcessRelease,
    const bool& longPressNotProcessRelease, const int& spriteState, const bool& visible, const UIBinaryList& custom)
{
    // Returning here skips the setters too, so none of them runs with an empty name.
    if (name.empty())
        return;
    ui().createUINodeButtonByResourceTag(c(name), c(parent), c(style), c(title), c(fontStyle),
                                         static_cast<float>(size));
    placeNode(name, anchorX, anchorY, x, y, z);
    scaleNode(name, scaleX, scaleY);
    ui().setButtonAnswerPriority(c(name), priority);
    ui().setButtonSuspendDragRange(c(name), dragX, dragY);
    // This setter and the next take no on/off value, so they're called only when the flag is true.
    // False leaves the button as it was created.
    if (touchDownNotStopTransfer)
        ui().setButtonTouchDownNotStopTransfer(c(name));
    if (moveNotProcessRelease)
        ui().setButtonMoveNotProcessRelease(c(name));
    // This one takes the flag itself, so false is passed on as well and no test is needed.
    ui().setTouchDownInsideLongTimeNotProcessRelease(c(name), longPressNotProcessRelease);
    ui().setSpriteState(c(name), spriteState);
    ui().setVisible(c(name), visible);
    ui().setUINodeCustom(c(name), custom);
}

void op_AddButtonBackGround(const std::string& name, const std::string& style, const int& x, const int& y)
{
    ui().addButtonBackGround(c(name), c(style), x, y);
}

void op_CreateUINodeSprite(const std::string& name, const std::string& parent, const std::string& image)
{
    if (name.empty())
        return;
    ui().createUINodeSprite(c(name), c(parent), c(image));
}

void op_CreateUINodeSpriteByResourceTag(const std::string& name, const std::string& parent,
                                        const std::string& style)
{
    if (name.empty())
        return;
    ui().createUINodeSpriteByResourceTag(c(name), c(parent), c(style));
}

// Follows the same create, place, scale order as the full button creation, and ends with the
// opacity. It has no visibility or touch arguments, so those need commands of their own.
void op_CreateUINodeSpriteByResourceTagAllParam(const std::string& name, const std::string& parent,
                                                const std::string& style, const int& anchorX, const int& anchorY,
                                                const int& x, const int& y, const int& z, const int& scaleX,
                                                const int& scaleY, const int& opacity)
{
    if (name.empty())
        return;
    ui().createUINodeSpriteByResourceTag(c(name), c(parent), c(style));
    placeNode(name, anchorX, anchorY, x, y, z);
    scaleNode(name, scaleX, scaleY);
    ui().setOpacity(c(name), opacity);
}

void op_CreatMaskUINode(const std::string& name, const std::string& parent, const std::string& style,
                        const int& maskX, const int& maskY, const int& maskW, const int& maskH, const int& scale,
                        const int& x, const int& y)
{
    // The manager wants the mask rectangle before the style, while the script gives the style
    // first. The four mask values are all ints, so check their order when changing this.
    ui().creatMaskUINode(c(name), c(parent), maskX, maskY, maskW, maskH, c(style), static_cast<float>(scale), x, y);
}

void op_CreateUINodeLabel(const std::string& name, const std::string& parent, const std::string& text,
                          const std::string& font, const int& size)
{
    if (name.empty())
        return;
    ui().createUINodeLabel(c(name), c(parent), c(text), c(font), static_cast<float>(size));
}

void op_CreateUINodeLabelByResourceTag(const std::string& name, const std::string& parent, const std::string& text,
                                       const std::string& fontStyle, const int& size)
{
    if (name.empty())
        return;
    ui().createUINodeLabelByResourceTag(c(name), c(parent), c(text), c(fontStyle), static_cast<float>(size));
}

// Creates the label, then places it and sets both alignments, the size and the colour. No scale is
// set here, unlike the sprite and button versions.
void op_CreateUINodeLabelByResourceTagAllParam(const std::string& name, const std::string& parent,
                                               const std::string& text, const std::string& fontStyle,
                                               const int& size, const int& anchorX, const int& anchorY,
                                               const int& x, const int& y, const int& z, const int& alignH,
                                               const int& alignV, const int& width, const int& height,
                                               const std::string& colour)
{
    if (name.empty())
        return;
    ui().createUINodeLabelByResourceTag(c(name), c(parent), c(text), c(fontStyle), static_cast<float>(size));
    placeNode(name, anchorX, anchorY, x, y, z);
    // False is the horizontal alignment and true the vertical, as op_setAlignment derives them
    // from its vertical argument.
    ui().setAlignment(c(name), false, alignH);
    ui().setAlignment(c(name), true, alignV);
    ui().setLabelSize(c(name), width, height);
    ui().setLabelColor(c(name), c(colour));
}

void op_CreatePictureLabel(const std::string& name, const std::string& parent, const std::string& text,
                           const std::string& fontFile, const int&, const int&, const std::string&)
{
    if (name.empty())
        return;
    ui().createPictureLabel(c(name), c(parent), c(text), c(fontFile));
}

void op_CreatePictureLabelByResource(const std::string& name, const std::string& parent, const std::string& text,
                                     const std::string& pictureFont)
{
    if (name.empty())
        return;
    // The table may not be loaded; the command then ends without creating a label, just as it does
    // when the font name has no record.
    PictureFontInfoReader* fonts = Tarvik::Module<PictureFontInfoReader>::m_instance;
    if (fonts == nullptr)
        return;
    auto rec = fonts->getItemFromName(pictureFont.c_str());
    if (!rec)
        return;
    // The record's file name keeps its own extension, as none is added: "num.fnt" becomes
    // "font/num.fnt". The local string must outlive the call below, which borrows its text.
    std::string file = "font/" + rec->file.str();
    ui().createPictureLabel(c(name), c(parent), c(text), file.c_str());
}

void op_CreateInputLabel(const std::string& name, const std::string& parent, const std::string& fontStyle,
                         const int& size, const int& width, const int& height)
{
    ui().createInputLabel(c(name), c(parent), c(fontStyle), static_cast<float>(size), width, height);
}

void op_CreateLayer(const std::string& name, const std::string& parent, const std::string& colour, const int& width,
                    const int& height)
{
    ui().createLayer(c(name), c(parent), c(colour), width, height);
}

// Creates the layer before anything else, as the calls after it find it by name. Unlike the button
// and sprite versions there is no early return for an empty name.
void op_CreateLayerAllParam(const std::string& name, const std::string& parent, const std::string& colour,
                            const int& width, const int& height, const int& anchorX, const int& anchorY,
                            const int& x, const int& y, const int& z, const int& scaleX, const int& scaleY,
                            const int& priority, const bool& touchEnabled)
{
    ui().createLayer(c(name), c(parent), c(colour), width, height);
    placeNode(name, anchorX, anchorY, x, y, z);
    scaleNode(name, scaleX, scaleY);
    ui().setButtonAnswerPriority(c(name), priority);
    // Called directly, so it runs now rather than as another queued task. It looks the node up
    // again and does nothing if the name isn't a layer, so it has to come after createLayer.
    op_SetLayerTouch(name, touchEnabled);
}

// The script names the background first and the bar second; the UI manager takes them
// by name, bar first.
void op_CreateProgressBar(const std::string& name, const std::string& parent, const std::string& background,
                          const std::string& bar)
{
    ui().createProgressbar(c(name), c(parent), c(bar), c(background));
}

void op_CreateProgressBarByResource(const std::string& name, const std::string& parent,
                                    const std::string& backgroundStyle, const std::string& barStyle)
{
    // Bar and background trade places here too: script styles "frame", "fill" reach the manager as
    // "fill", "frame".
    ui().createProgressbarByResourceTag(c(name), c(parent), c(barStyle), c(backgroundStyle));
}

void op_CreateProgressTimerObject(const std::string& name, const std::string& parent, const std::string& style)
{
    ui().createUINodeProgressTimerByResourceTag(c(name), c(parent), c(style));
}

void op_CreateScrollView(const std::string& name, const std::string& parent, const int& viewW, const int& viewH,
                         const std::string& style, const int& contentW, const int& contentH)
{
    ui().createScrollView(c(name), c(parent), viewW, viewH, c(style), contentW, contentH);
}

void op_CreateCity(const std::string& name, const std::string& parent, const int& viewW, const int& viewH)
{
    ui().createCity(c(name), c(parent), viewW, viewH);
}

void op_CreateRoleHeadUINode(const std::string& name, const std::string& parent, const int& roleModelId,
                             const int& width, const int& height)
{
    ui().createRoleHeadUINode(c(name), c(parent), roleModelId, width, height);
}

void op_CreateHeadRole2(const std::string& name, const std::string& parent, const int& roleModelId, const int& width,
                        const int& height, const int& modelScale)
{
    // Has one argument more than op_CreateRoleHeadUINode, the model scale, and goes to a separate
    // manager function.
    ui().createRoleHeadUINode2(c(name), c(parent), roleModelId, width, height, modelScale);
}

void op_RemoveUINode(const std::string& name, const bool& removeSelf) { ui().removeUINode(c(name), removeSelf); }

// Arms the loading screen; the UI manager runs its steps from its per-frame update.
void op_EnterLoading(const int& loadingId) { ui().enterLoading(loadingId); }
