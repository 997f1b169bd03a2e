// Role model sizes from their picture names and records, and the battle unit's armature.
#include "scriptapi/rolemodel/RoleModels.h"

#include <climits>
#include <cstdlib>

#include "config/models.h"
#include "scriptapi/binding/QuiraTableRows.h"
#include "ui/UIManager.h"

namespace {

// atoi's reading of the digits, held to the int range instead of overflowing.
int leadingNumber(const char* text)
{
    // Reading stops at the first character that is not part of the number: "80_b" gives 80, and
    // text without digits gives 0.
    long v = std::strtol(text, nullptr, 10);
    // The two range tests matter where long is wider than int. Where both have 32 bits, strtol has
    // already held the value to the range.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

int truncated(float v)
{
    // NaN is the one value unequal to itself. Converting it to int is undefined, so it becomes 0
    // first.
    if (!(v == v))
        return 0;
    // The bound is 2 to the power 31, because a float cannot hold INT_MAX exactly. Values from
    // there up would not fit the cast.
    if (v >= 2147483648.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

float roleModelPictureScale(const std::string& picture)
{
    const size_t mark = picture.find("__");
    if (mark == std::string::npos)
        return 1.0f;
    // The 2 skips the mark itself: "hero__80" gives 80 and then 0.8. A name ending in "__" gives
    // 0, and with it an extent of 0.
    return static_cast<float>(leadingNumber(picture.c_str() + mark + 2)) / 100.0f;
}

int roleModelExtent(const Config::roleModelInfo& model, bool height)
{
    // With a picture scale of 0.5, a height of 200 and a scale of 120, the value runs 500, 100000,
    // 12000000 and ends as 120000, which is 120 pixels. Regrouping the factors can change the
    // float rounding and so the last digits.
    float v = roleModelPictureScale(model.texture.str()) * 1000.0f;
    v *= static_cast<float>(height ? model.height : model.width);
    v *= static_cast<float>(model.scale);
    return truncated(v / 100.0f);
}

int roleModelExtentOf(int roleModelId, bool height)
{
    auto model = tableRow<RoleModelInfoReader>(static_cast<uint32_t>(roleModelId));
    return model ? roleModelExtent(*model, height) : 0;
}

int roleModelParam(int roleModelId, int key)
{
    auto model = tableRow<RoleModelInfoReader>(static_cast<uint32_t>(roleModelId));
    return model ? static_cast<int>(model->param(static_cast<uint32_t>(key))) : 0;
}

void CreateUnit(const char* name, const char* parent, int roleModelId)
{
    auto model = tableRow<RoleModelInfoReader>(static_cast<uint32_t>(roleModelId));
    if (!model)
        return;
    const std::string folder = model->firstName.str();
    const std::string skeleton = "char/" + folder + "/" + model->skeleton.str() + ".xml";
    // The scale passed on is the record's percent alone, so 120 becomes 1.2, and the factor in the
    // picture name is not multiplied in here. The folder and skeleton pointers belong to local
    // strings and end with this call.
    UIManager::getInstance()->createOffColorArmature(name, parent, model->skeleton.c_str(), skeleton.c_str(),
                                                     folder.c_str(), model->atlas.c_str(), model->texture.c_str(),
                                                     static_cast<float>(model->scale / 100.0));
}
