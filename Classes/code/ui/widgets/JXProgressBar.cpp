// The fill bar's normal, reverse and movie fills, and the movie's progress reports.
#include "ui/widgets/JXProgressBar.h"

#include <cmath>

#include "engine/Touch.h"
#include "engine/widgets/Sprite.h"
#include "ui/UIManager.h"
#include "ui/widgets/JXGraySprite.h"

JXProgressBar* JXProgressBar::create(engine::Sprite* background, engine::Sprite* progress)
{
    JXProgressBar* b = new JXProgressBar();
    if (!b->initWithSprites(background, progress)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

JXProgressBar* JXProgressBar::create(const char* backgroundFile, const char* progressFile)
{
    // A null file name becomes an empty string, since std::string must not be built from a null
    // pointer.
    engine::Sprite* bg = JXGraySprite::create(backgroundFile ? backgroundFile : "");
    engine::Sprite* fg = JXGraySprite::create(progressFile ? progressFile : "");
    return create(bg, fg);
}

JXProgressBar::~JXProgressBar()
{
    engine::safeRelease(m_background);
    engine::safeRelease(m_progress);
}

bool JXProgressBar::initWithSprites(engine::Sprite* background, engine::Sprite* progress)
{
    // Missing sprites fail here, before anything is retained or added.
    if (background == nullptr || progress == nullptr || !engine::Control::init())
        return false;
    ignoreAnchorPointForPosition(false);
    engine::assignRef(m_background, background);
    engine::assignRef(m_progress, progress);
    engine::Size size = background->boundingBox().size;
    setContentSize(size);
    background->setAnchorPoint(engine::Point(0.5f, 0.5f));
    background->setPosition(engine::Point(size.width / 2, size.height / 2));
    addChild(background);
    // Keeps the full texture rectangle. It must be read before the first setValue, which crops the
    // sprite to the current value and would lose the full width.
    m_rectX = progress->getTextureRect().origin.x;
    m_rectWidth = progress->getTextureRect().size.width;
    addChild(progress);
    placeProgress();
    m_min = 0;
    m_max = 1;
    m_snapping = -1;
    m_value = 0;
    setValue(0);
    scheduleUpdate();
    setTouchEnabled(false);
    m_reportInterval = -1;
    return true;
}

void JXProgressBar::placeProgress()
{
    float W = getContentSize().width, H = getContentSize().height;
    // The anchor sits on the edge that stays fixed while the fill grows. With W 200 and a 180 wide
    // fill, the left edge stays at 10, or in reverse the right edge at 190.
    if (m_reverse) {
        m_progress->setAnchorPoint(engine::Point(1, 0.5f));
        m_progress->setPosition(engine::Point(W - (W - m_rectWidth) / 2, H / 2));
    } else {
        m_progress->setAnchorPoint(engine::Point(0, 0.5f));
        m_progress->setPosition(engine::Point((W - m_rectWidth) / 2, H / 2));
    }
}

void JXProgressBar::setValue(float v)
{
    if (v < m_min)
        v = m_min;
    if (v > m_max)
        v = m_max;
    // Rounds to the nearest multiple of the interval, counted from zero: 0.6 with interval 0.25
    // gives floor(2.4 + 0.5) = 2 steps, or 0.5.
    if (m_snapping > 0) // an interval of 0 would divide by zero
        v = std::floor(v / m_snapping + 0.5f) * m_snapping;
    m_value = v;
    float f = (m_max - m_min) != 0 ? (v - m_min) / (m_max - m_min) : 0;
    engine::Rect r = m_progress->getTextureRect();
    r.size.width = f * m_rectWidth;
    // In reverse the crop keeps the right end of the picture. With m_rectX 20, width 100 and f
    // 0.3, the normal fill shows 20 to 50 and the reverse fill 90 to 120.
    r.origin.x = m_reverse ? (1 - f) * m_rectWidth + m_rectX : m_rectX;
    m_progress->setTextureRect(r, m_progress->isTextureRectRotated(), r.size);
    // Sent on every call, even when the value is unchanged, so listeners also hear range and
    // direction changes.
    sendActionsForControlEvents(engine::control::VALUE_CHANGED);
}

void JXProgressBar::setMinimumValue(float m)
{
    m_min = m;
    // Keeps the range from being empty or inverted: a minimum of 5 over a maximum of 1 raises the
    // maximum to 6.
    if (m_min >= m_max)
        m_max = m_min + 1;
    setValue(m_value);
}

void JXProgressBar::setMaximumValue(float m)
{
    m_max = m;
    if (m_max <= m_min)
        m_min = m_max - 1;
    setValue(m_value);
}

void JXProgressBar::setReverseShow(bool r)
{
    m_reverse = r;
    placeProgress();
    setValue(m_value);
}

void JXProgressBar::setMovie(float from, float to, float speed)
{
    // A negative end point is refused and leaves a movie already running untouched.
    if (from < 0 || to < 0)
        return;
    m_movieOn = true;
    m_movieCurrent = from;
    m_movieTarget = to;
    // A positive amount per second; update picks the direction by comparing current and target.
    m_movieSpeed = speed;
    m_movieElapsed = 0;
}

float JXProgressBar::valueForLocation(const engine::Point& p) const
{
    float w = m_background->getContentSize().width;
    return m_min + (w != 0 ? p.x / w : 0) * (m_max - m_min);
}

engine::Point JXProgressBar::getTouchLocationInControl(engine::Touch* touch)
{
    engine::Point p = convertToNodeSpace(touch->getLocation());
    float w = m_background->getContentSize().width;
    if (p.x < 0)
        p.x = 0;
    if (p.x > w)
        p.x = w;
    return p;
}

bool JXProgressBar::onTouchBegan(engine::Touch* touch)
{
    return isTouchInside(touch);
}

void JXProgressBar::update(float dt)
{
    if (!m_movieOn)
        return;
    m_movieElapsed += dt;
    float step = dt * m_movieSpeed;
    bool ended = false;
    if (m_movieCurrent <= m_movieTarget) {
        m_movieCurrent += step;
        ended = m_movieCurrent >= m_movieTarget;
    } else {
        m_movieCurrent -= step;
        ended = m_movieCurrent <= m_movieTarget;
    }
    if (ended) {
        m_movieOn = false;
        // The last step may overshoot, so the movie lands exactly on its target.
        m_movieCurrent = m_movieTarget;
    }
    // Only the fraction is shown, so whole numbers count full rounds: on the default range, a
    // movie from 0 to 2.5 fills the bar twice and stops half full.
    setValue(m_movieCurrent - std::floor(m_movieCurrent));
    // Reports whenever the interval has been exceeded and once more at the end; an interval of 0
    // or less turns reports off.
    if (m_reportInterval > 0 && (ended || m_movieElapsed > m_reportInterval)) {
        m_movieElapsed = 0;
        if (UINodeInfo* info = UIManager::getNodeInfo(this)) {
            // The local copy keeps the name valid even if handling the report destroys the node
            // info, and no member is touched after the call.
            std::string name = info->name;
            UIManager::getInstance()->processProgressbarMovieDistance(name.c_str());
        }
    }
}
