#pragma once
// A frame showing a role model's armature playing "idle": the head of a unit
// in lists and dialogs. It takes no touches.
#include "armature/Armature.h"
#include "ui/views/JXScrollView.h"

class JXPVRoleHeadView : public JXScrollView, public ArmatureHolder {
public:
    // Fitted into the given size; null without the model record or the "alpha" style.
    static JXPVRoleHeadView* create(const engine::Size& viewSize, int roleModelId);
    // At the model's own size times scale.
    static JXPVRoleHeadView* create(const engine::Size& viewSize, int roleModelId, float scale);
    // The picture scale of an image path: the number after its first "__" in hundredths; 1.0 without one.
    static float pictureScale(const std::string& imagePath);

    Armature* getArmature() const override { return m_armature; }
    void setChildScale(float s) { m_childScale = s; }
    float getChildScale() const { return m_childScale; }
    // Scales the x of every child of the content; the view keeps its own scale.
    void setScaleX(float x) override;
    void registerWithTouchDispatcher() override {}

private:
    bool initRoleHead(const engine::Size& viewSize, int roleModelId, bool scaled, float scale);

    float m_childScale = 1.0f;
    Armature* m_armature = nullptr;
};
