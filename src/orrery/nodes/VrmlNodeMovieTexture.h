// The "MovieTexture" node: a texture showing the frames of a movie file. The movie
// is loaded and its frames advanced by the scene's time update; drawing shows the
// current frame.
#pragma once

#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFTime.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeTexture.h"

#include <memory>

namespace orrery {

class MediaImage;

class VrmlNodeMovieTexture : public VrmlNodeOf<VrmlNodeMovieTexture, VrmlNodeTexture> {
public:
    static constexpr const char* kTypeName = "MovieTexture";

    // Joins the scene's list of movies when made with a scene.
    explicit VrmlNodeMovieTexture(VrmlScene* scene = nullptr);
    // Leaves the scene's list of movies.
    ~VrmlNodeMovieTexture() override;

    VrmlNodeMovieTexture* asMovieTexture() override { return this; }
    // Moves to the new scene's list of movies when the scene changes.
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    // set_speed (or speed) is ignored while the movie plays.
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    // Draws the current frame (a new texture whenever the frame changed).
    void render(Viewer* viewer) override;

    int componentCount() override;
    int imageWidth() override;
    int imageHeight() override;
    int frameCount() override;
    const unsigned char* pixelData() override;

    bool getLoop() const { return loop_.get(); }
    float getSpeed() const { return speed_.get(); }
    double getStartTime() const { return startTime_.get(); }
    double getStopTime() const { return stopTime_.get(); }
    const VrmlMFString& getUrl() const { return url_; }
    bool getRepeatS() const { return repeatS_.get(); }
    bool getRepeatT() const { return repeatT_.get(); }
    bool getIsActive() const { return isActive_.get(); }
    double getDurationChanged() const { return durationChanged_.get(); }

    // The frame drawn next (below 0: none).
    int currentFrame() const { return frame_; }

    // The time update, run by the scene's update (which this program never drives):
    // loads the movie when needed, starts playing at startTime, advances the
    // current frame and stops at stopTime or, without loop, after the last frame.
    void update(double time);

protected:
    friend VrmlNodeOf;
    // Copies the fields; the copy has no movie, no scene and no viewer texture.
    VrmlNodeMovieTexture(const VrmlNodeMovieTexture& other);

private:
    static const VrmlFieldTable& fieldTable();
    void setActive(double time, bool active);
    // Whether the url list still names the loaded movie.
    bool urlNamesMovie() const;

    // Frames shown per second at speed 1 (the movie files carry no timing).
    static constexpr double kFramesPerSecond = 30.0;

    VrmlSFBool loop_{false};
    VrmlSFFloat speed_{1.0f};
    VrmlSFTime startTime_{0.0};
    VrmlSFTime stopTime_{0.0};
    VrmlMFString url_;
    VrmlSFBool repeatS_{true};
    VrmlSFBool repeatT_{true};
    VrmlSFTime durationChanged_{0.0};
    VrmlSFBool isActive_{false};

    std::unique_ptr<MediaImage> movie_;
    int frame_ = 0;
    int lastFrame_ = -1;
    double frameStartTime_ = -1.0;
    Viewer::TextureObject textureHandle_ = 0;
};

}  // namespace orrery
