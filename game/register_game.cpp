// Registration of the game's components with the engine; each component adds one line here.
namespace eyrie::game {
void registerGame() {}
}  // namespace eyrie::game
