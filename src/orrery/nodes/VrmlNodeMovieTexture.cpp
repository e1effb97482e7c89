/*
 * Plays a movie as a texture in two separate steps. update() loads the movie, starts and stops
 * play and works out the current frame from the time, while render() only turns that frame into a
 * viewer texture. They share movie_, frame_ and the changed mark, so nothing is drawn before an
 * update() has loaded the movie. Constructor, destructor and addToScene() all go through
 * moveToScene() to keep the scene's movie list right.
 */
#include "orrery/nodes/VrmlNodeMovieTexture.h"

#include "orrery/media/MediaImage.h"
#include "orrery/node/VrmlFieldTable.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/nodes/SceneKindList.h"
#include "orrery/node/Doc.h"

#include <cmath>
#include <cstring>
#include <ostream>

namespace orrery {

namespace {

const SceneKindList kMovies{&VrmlScene::registerMovie, &VrmlScene::unregisterMovie};

} // namespace

const VrmlFieldTable& VrmlNodeMovieTexture::fieldTable()
{
    using Self = VrmlNodeMovieTexture;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::loop_>("loop", R::exact(0)),
        vrmlExposedField<&Self::speed_>("speed", R::near(1)),
        vrmlExposedField<&Self::startTime_>("startTime", R::near(0)),
        vrmlExposedField<&Self::stopTime_>("stopTime", R::near(0)),
        vrmlExposedField<&Self::url_>("url", R::notEmpty()),
        vrmlField<&Self::repeatS_>("repeatS", R::exact(1)),
        vrmlField<&Self::repeatT_>("repeatT", R::exact(1)),
        vrmlEventOutMember<&Self::durationChanged_>("duration_changed"),
        vrmlEventOutMember<&Self::isActive_>("isActive"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

// The base is given null so that scene_ starts empty and moveToScene() sees a real change of
// scene; with the scene already stored there would be none.
VrmlNodeMovieTexture::VrmlNodeMovieTexture(VrmlScene* scene) : VrmlNodeOf(nullptr)
{
    moveToScene(this, scene_, scene, kMovies);
}

// The play state is copied, so a copy of a playing node counts as active, and its first update()
// loads a movie of its own and carries on from the same frame.
VrmlNodeMovieTexture::VrmlNodeMovieTexture(const VrmlNodeMovieTexture& other)
    : VrmlNodeOf(other),
      loop_(other.loop_),
      speed_(other.speed_),
      startTime_(other.startTime_),
      stopTime_(other.stopTime_),
      url_(other.url_),
      repeatS_(other.repeatS_),
      repeatT_(other.repeatT_),
      durationChanged_(other.durationChanged_),
      isActive_(other.isActive_),
      frame_(other.frame_),
      lastFrame_(-1),
      frameStartTime_(other.frameStartTime_)
{
}

VrmlNodeMovieTexture::~VrmlNodeMovieTexture()
{
    moveToScene(this, scene_, nullptr, kMovies);
}

void VrmlNodeMovieTexture::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    moveToScene(this, scene_, scene, kMovies);
    baseUrl_.set(relativeUrl);
}

void VrmlNodeMovieTexture::eventIn(double timeStamp, const char* eventName, const VrmlField* value)
{
    if (eventName && value
        && (std::strcmp(eventName, "set_speed") == 0 || std::strcmp(eventName, "speed") == 0)) {
        // The event is dropped whole: speed keeps its value and no speed_changed goes out.
        if (isActive_.get()) return;
        setField("speed", *value);
        emitEvent(timeStamp, "speed_changed", *value);
        markChanged();
        return;
    }
    VrmlNodeTexture::eventIn(timeStamp, eventName, value);
}

int VrmlNodeMovieTexture::componentCount()
{
    return movie_ ? movie_->nComponents() : 0;
}

int VrmlNodeMovieTexture::imageWidth()
{
    return movie_ ? movie_->width() : 0;
}

int VrmlNodeMovieTexture::imageHeight()
{
    return movie_ ? movie_->height() : 0;
}

int VrmlNodeMovieTexture::frameCount()
{
    return movie_ ? movie_->frameCount() : 0;
}

const unsigned char* VrmlNodeMovieTexture::pixelData()
{
    return movie_ ? movie_->pixels() : nullptr;
}

void VrmlNodeMovieTexture::render(Viewer* viewer)
{
    // frame_ is -1 after a backward start on a movie without frames.
    if (!movie_ || frame_ < 0) {
        clearChanged();
        return;
    }
    // A texture holds a single frame, and lastFrame_ tells which one, so a different frame needs a
    // new texture.
    if (textureHandle_ && frame_ != lastFrame_) {
        viewer->removeTextureObject(textureHandle_);
        textureHandle_ = 0;
    }
    if (textureHandle_) {
        viewer->insertTextureReference(textureHandle_, movie_->nComponents());
    } else if (const unsigned char* pixels = movie_->frameAt(frame_)) {
        const int components = movie_->nComponents();
        const std::size_t byteCount = static_cast<std::size_t>(movie_->width())
            * static_cast<std::size_t>(movie_->height()) * static_cast<std::size_t>(components);
        // The fitted pixels last only for this block, so the size queries keep reporting the
        // movie's own size.
        FittedPixels fitted;
        if (fitPixels(viewer, movie_->width(), movie_->height(), components, pixels, byteCount,
                      fitted)) {
            textureHandle_ = viewer->insertTexture(
                fitted.width, fitted.height, components, repeatS_.get(), repeatT_.get(),
                fitted.scaled.empty() ? pixels : fitted.scaled.data());
            lastFrame_ = frame_;
        }
    }
    clearChanged();
}

// A match with any entry counts, so reordering or extending the list keeps the movie. Null entries
// are skipped.
bool VrmlNodeMovieTexture::urlNamesMovie() const
{
    const char* loaded = movie_ ? movie_->url() : nullptr;
    if (!loaded) return false;
    for (std::size_t i = 0; i < url_.size(); ++i)
        if (url_[i] && std::strcmp(url_[i], loaded) == 0) return true;
    return false;
}

void VrmlNodeMovieTexture::setActive(double time, bool active)
{
    isActive_ = VrmlSFBool(active);
    emitEvent(time, "isActive", isActive_);
}

void VrmlNodeMovieTexture::update(double time)
{
    // The changed mark alone is not enough to reload: a new loop or speed value leaves the movie
    // in place.
    if (changed_ && movie_ && !urlNamesMovie()) movie_.reset();
    if (!movie_ && url_.size() > 0) {
        const char* relativeTo = baseUrl_.str().empty() ? (scene_ ? scene_->urlText() : nullptr)
                                                         : baseUrl_.get();
        const Doc base(relativeTo, nullptr);
        // Kept even if loading yields nothing, so a failed load is not repeated while the node is
        // unchanged.
        movie_ = std::make_unique<MediaImage>();
        movie_->loadFirstImage(url_, &base);
        // 90 frames give 3 seconds; a movie without frames reports -1.
        durationChanged_ = VrmlSFTime(movie_->frameCount() > 0
                                          ? movie_->frameCount() / kFramesPerSecond
                                          : -1.0);
        emitEvent(time, "duration_changed", durationChanged_);
    }

    const double start = startTime_.get();
    const double stop = stopTime_.get();
    // A stop time at or before the start time is ignored, as with the defaults, where both are 0.
    const bool stopApplies = stop > start;
    if (!isActive_.get()) {
        if (time >= start && (!stopApplies || time < stop)) {
            setActive(time, true);
            const int frames = movie_ ? movie_->frameCount() : 0;
            // Negative speed plays backwards from the last frame, for example 89 of 90.
            frame_ = speed_.get() >= 0 ? 0 : frames - 1;
            frameStartTime_ = time;
            markChanged();
        }
        return;
    }
    // frame_ is left alone, so the picture shown at the stop stays.
    if (stopApplies && time >= stop) {
        setActive(time, false);
        return;
    }

    const int frames = movie_ ? movie_->frameCount() : 0;
    const double rate = std::fabs(static_cast<double>(speed_.get())) * kFramesPerSecond;
    // No frames would mean a zero divisor in the wrap below, and a zero rate one in the time step.
    if (frames == 0 || rate <= 0.0 || time <= frameStartTime_) return;
    const long steps = static_cast<long>(std::floor((time - frameStartTime_) * rate));
    if (steps == 0) return;
    // Only the time of whole frames is used up. At speed 1, 0.11 seconds is 3.3 frames: 3 steps
    // are taken, the start moves on by 0.1, and the remaining 0.01 counts next time.
    frameStartTime_ += static_cast<double>(steps) / rate;
    long next = frame_ + (speed_.get() >= 0 ? steps : -steps);
    // With 10 frames and loop, 12 becomes 2, and -3 keeps its sign under % and becomes 7 by adding
    // 10. Without loop the frame is held at 9 or 0 and play ends.
    if (next < 0 || next >= frames) {
        if (loop_.get()) {
            next %= frames;
            if (next < 0) next += frames;
        } else {
            next = next < 0 ? 0 : frames - 1;
            setActive(time, false);
        }
    }
    frame_ = static_cast<int>(next);
    markChanged();
}

}  // namespace orrery
