// Appended to torvik.js (--extern-post-js). In a page the module starts
// loading and compiling as soon as torvik.js has run, while the page's script
// modules are still arriving; main.js takes the promise from here. Node tools
// load torvik.js themselves and call createTorvik as they need.
// The one-file page (web/tools/one_file.mjs) has no torvik.wasm beside it: it
// carries the WebAssembly as base64 text (torvikWasm) ahead of this script.
if (typeof document === 'object') {
  var torvikLoading = createTorvik(typeof torvikWasm === 'string'
    ? { wasmBinary: Uint8Array.from(atob(torvikWasm), function (c) { return c.charCodeAt(0); }) } : {});
}
