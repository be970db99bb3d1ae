// Appended to torvik.js (--extern-post-js). In a page the module starts
// loading and compiling as soon as torvik.js has run, while the page's script
// modules are still arriving; main.js takes the promise from here. Node tools
// load torvik.js themselves and call createTorvik as they need.
if (typeof document === 'object') var torvikLoading = createTorvik();
