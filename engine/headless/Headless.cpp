// Headless backend: frame stepping with injected delta and scripted input.
namespace engine::headless {
int Version() { return 1; }
}  // namespace engine::headless
