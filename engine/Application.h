#pragma once
// The application the host runs. A subclass (the shell's delegate) answers
// the launch and background events; run() calls applicationDidFinishLaunching.
namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // Answers what didFinishLaunching answered.
    bool run() { return applicationDidFinishLaunching(); }
};

}  // namespace engine
