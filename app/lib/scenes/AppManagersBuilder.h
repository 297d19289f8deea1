#pragma once

class App;
class GameObject;
class GlobalState;

// The app-wide managers and controllers that live for the whole run. Authored into the first
// scene (the splash); a development start straight into a later scene gets them too.
class AppManagersBuilder {
  public:
    static void Build(App& app);
    // True when the managers already exist (a later scene must not author them again).
    static bool Present();
    // The global state the main menu authors (base URL, the video list); a start straight into
    // a later scene gets one too. Returns the live one when it exists.
    static GlobalState* LiveGlobalState(App& app);
};

// The ad, analytics, remote-configuration and notification controllers, added under the
// managers' object.
class ServicesBuilder {
  public:
    static void Build(App& app, GameObject* managers);
};
