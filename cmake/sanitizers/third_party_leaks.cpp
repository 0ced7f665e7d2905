// Linked into test programs of an AddressSanitizer build: allocations that libraries outside this
// project make once and keep for the life of the process are not reported as leaks.
extern "C" const char* __lsan_default_suppressions() {
  // ONNX Runtime's CPU probe keeps its tables until the process ends; sherpa-onnx loses a small
  // block when it refuses a model file.
  return "leak:libonnxruntime.so\n"
         "leak:libsherpa-onnx-c-api.so\n";
}
