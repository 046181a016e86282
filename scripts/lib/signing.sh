# shellcheck shell=bash
# A throwaway code-signing certificate for the Windows checks
# (scripts/windows-installer-check.sh, scripts/windows-cross.sh). Source it;
# do not run it.

# make_throwaway_signer FOLDER: makes, in FOLDER, a certificate authority
# (ca.pem) and a code-signing certificate it issued, valid two days, as a
# PKCS#12 file (signer.p12) with a random password (password), the way
# cpack takes them (LAUNCHER_SIGNING_PKCS12, LAUNCHER_SIGNING_PASSWORD_FILE).
make_throwaway_signer() {
    local folder=$1
    (
        cd "$folder"
        openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
            -subj "/CN=Throwaway test authority" \
            -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
        openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj "/CN=Throwaway signer"
        printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >signer.ext
        openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
            -extfile signer.ext -out signer.pem
        head -c 18 /dev/urandom | base64 >password
        openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem \
            -passout file:password -out signer.p12
    ) >"$folder/certificates.log" 2>&1 || die "could not make a throwaway certificate ($folder/certificates.log)"
}
