// Appended to torvik.js (--extern-post-js). In a page, the page's first
// script (web/site/loading.js) has begun to download and compile torvik.wasm
// before torvik.js arrives; here the module is made from that as soon as it
// is compiled, and main.js takes the promise. Node tools load torvik.js
// themselves and call createTorvik as they need.
// The one-file page (web/tools/one_file.mjs) has no torvik.wasm beside it: it
// carries the WebAssembly as base64 text (torvikWasm) ahead of this script.
if (typeof document === 'object') {
  // Resolves in a task of its own, after the browser has had the main thread.
  const nextTask = () => new Promise((later) => setTimeout(later, 0));
  var torvikLoading = typeof torvikWasm === 'string'
    ? createTorvik({ wasmBinary: Uint8Array.from(atob(torvikWasm), function (c) { return c.charCodeAt(0); }) })
    : !window.torvikCompiling ? createTorvik() : window.torvikCompiling.then(
      // In a task of its own, not in the one that ran this script: each is
      // short enough for the browser to paint and take input between them.
      (compiled) => nextTask().then(() => compiled)).then(
      (compiled) => new Promise((resolve, reject) => {
        createTorvik({
          instantiateWasm(imports, receiveInstance) {
            // The module's start (its constructors, the registrations of its
            // bindings) in a task of its own too.
            WebAssembly.instantiate(compiled, imports)
              .then((instance) => nextTask().then(() => receiveInstance(instance, compiled)))
              .catch(reject);
            return {};
          },
        }).then(resolve, reject);
      }));
  // The page tells why it could not start (loading.js); main.js, when it
  // runs, gets the failure too.
  torvikLoading.catch(() => {});
}
