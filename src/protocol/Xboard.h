// The XBoard (CECP v2) protocol adapter: the engine's only link to the
// front end. One global instance, `xboard`.
#pragma once

class Xboard {
public:
  Xboard();

  int initialize();
  void initializeFeatures();
  int giveCommandToXboard(const char* text);

  char* getFirstMove();
  char* getMoveFromXboard();
  void sendMoveToXboard(const char* san);
  void resignEngineToXboard();
  // Claims the draw when the engine is stalemated.
  void stalemateEngineToXboard();

  void newCommandXboardToEngine(char* line);
  void forceCommandXboardToEngine(char* line);
  void goCommandXboardToEngine(char* line);
  void whiteCommandXBoardToEngine(char* line);
  void blackCommandXboardToEngine(char* line);
  void quitCommandXboardToEngine(char* line);
  void timeCommandXboardToEngine(char* line);
  void otimCommandXboardToEngine(char* line);
  int moveCommandXboardToEngine(char* line);
  void illegalMoveEngineToXboard(char* line);
};

extern Xboard xboard;
